#pragma once

#include "engine/scene/Component.h"

namespace game {

class BulletBase;

// How one shot flies. A fresh one is attached for every shot and removed when the bullet ends.
class BulletBasics : public engine::Component {
public:
    BulletBase* mBulletBase = nullptr;
    float speed = 0; // the speed of the last step

    virtual void SetBullletBase(BulletBase* b) { mBulletBase = b; }
    // One movement step: speed from the curve, velocity along the facing, the hit test.
    virtual void Move();
    // The frame step: age, expiry, then the move.
    virtual void OnUpdate();
    void DestroySelf();

    void update() override;
};

// Plain straight flight.
class BulletBasicsNomorl : public BulletBasics {};

} // namespace game
