#pragma once

#include "engine/core/Math.h"
#include "game/bullets/BulletBasics.h"

namespace game {

struct BulletData;

// Half the spread angle in degrees of a shotgun's fan at `distance` from the player: the pellets fan
// out 1.26 units to each side there; closer than that the fan is a half circle (90 degrees each side).
float ShotgunSpreadAngle(float distance);

// What the two splitting shells share: they fly plainly until the way still to go falls to
// `fenlieTime` of the whole, then burst into pellets and end.
class BulletSplitting : public BulletBasics {
public:
    engine::Vec3 endPosition{0}; // the shooter's target point
    float distance = 0;          // from the muzzle to endPosition
    float fenlieTime = 0.4f;     // share of `distance` still to go at the split

    void OnUpdate() override;
    virtual void Fen1_3() = 0;

protected:
    // One pellet: a plain bullet of `data` at `position` with the shell's heading turned by `yaw`,
    // the shell's damage and 5 units per second more speed.
    void firePellet(const BulletData& data, const engine::Vec3& position, float yaw);
};

// A shell that splits into a fan of three pellets.
class BulletShotGun1_3 : public BulletSplitting {
public:
    void SetBullletBase(BulletBase* b) override;
    void Fen1_3() override;
};

// A shell that splits into a cross of four parallel pellets around its path.
class BulletShotGun1_4 : public BulletSplitting {
public:
    void SetBullletBase(BulletBase* b) override;
    void Fen1_3() override;
};

} // namespace game
