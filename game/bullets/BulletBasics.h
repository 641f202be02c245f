#pragma once

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class BulletBase;

// How one shot flies. Attached for a shot and let go when the bullet ends: a plain movement stays on
// the pooled bullet, idle, for its next plain shot; other kinds are removed.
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
class BulletBasicsNomorl : public BulletBasics {
public:
    // The plain movement for a new shot of `bullet`: the idle one it kept from an earlier shot, or a
    // new one. Either way it runs from the next frame on, like a freshly added component.
    static BulletBasicsNomorl* For(engine::GameObject& bullet);
};

} // namespace game
