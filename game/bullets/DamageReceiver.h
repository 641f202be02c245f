#pragma once

#include "engine/core/Math.h"
#include "game/bullets/BulletData.h"

namespace game {

// What the bullets need of the fighters they fly at, without the fighters' own code: the player
// and every robot live above the bullets and implement these.

// What a bullet strikes and hurts. A bullet finds it on the root object of the collider it struck
// (tagged "player" or "robot"); only a bullet of the other side hurts.
class DamageReceiver {
public:
    virtual ~DamageReceiver() = default;
    // Takes the bullet's damage: its power less the fighter's defence (a robot takes a critical
    // player bullet twice over).
    virtual void TakeBulletDamage(const BulletData& data) = 0;
    // A robot's bullet that stuns or reverses the controls struck the player: the effect begins.
    virtual void TakeBulletEffect(BulletStyle style) { (void)style; }
};

// The fighter the robots' bullets fly at (the player): where it is and whether it is down. The
// player stores itself in `current` when it wakes and clears it when it is destroyed.
class BulletTarget {
public:
    static inline BulletTarget* current = nullptr;

    virtual ~BulletTarget() = default;
    virtual engine::Vec3 TargetPosition() const = 0;
    virtual bool TargetDead() const = 0;
};

} // namespace game
