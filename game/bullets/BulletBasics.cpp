/*
 * Flies a bullet frame by frame and retires it when its time is up. BulletBase::Init links the
 * movement to its bullet, update then runs OnUpdate while that link is set, and Move picks the
 * speed, advances and tests for hits. The end of the bullet comes back through DestroySelf, which
 * clears the link or removes the component.
 */
#include "game/bullets/BulletBasics.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/DamageReceiver.h"

#include <cmath>
#include <typeinfo>

namespace game {

void BulletBasics::update() {
    if (mBulletBase) {
        OnUpdate();
    }
}

void BulletBasics::OnUpdate() {
    BulletBase& b = *mBulletBase;
    b.mLifeTime += scene().time().deltaTime();
    if (b.mLifeTime > b.mBulletData.DestoryTime) {
        b.IsTrigger = true;
        // Death lets this component go; the step below still zeroes the velocity, and a plain
        // movement kept on the pooled bullet is idle again afterwards.
        BulletBase* bullet = mBulletBase;
        bullet->Death();
        const bool released = !mBulletBase;
        // DestroySelf has cleared the link of a plain movement, yet Move dereferences it, so it is
        // restored for this one call.
        mBulletBase = bullet;
        Move();
        if (released) {
            mBulletBase = nullptr;
        }
        return;
    }
    Move();
}

void BulletBasics::Move() {
    BulletBase& b = *mBulletBase;
    float s = b.mBulletData.Speed;
    if (BulletTarget::current && b.disTance > 0) {
        // With disTance 20 and 5 units left to the target, the curve is read at 0.25. A ratio
        // above 1 leaves the plain table speed.
        const float ratio =
            glm::length(BulletTarget::current->TargetPosition() - b.transform().position()) / b.disTance;
        if (std::isfinite(ratio) && ratio <= 1.0f && b.mAnimationCurve) {
            s = b.mBulletData.Speed * b.mAnimationCurve->mAnimationCurve.evaluate(ratio);
        }
    }
    speed = s;
    if (b.IsTrigger) {
        if (b.mRigidbody) {
            b.mRigidbody->setVelocity({0, 0, 0});
        }
        return;
    }
    const engine::Vec3 velocity = b.transform().forward() * s;
    if (b.mRigidbody && !b.mRigidbody->isKinematic()) {
        b.mRigidbody->setVelocity(velocity);
    } else {
        // Kinematic (or body-less) bullets are moved here, one step a frame.
        b.transform().setPosition(b.transform().position() + velocity * scene().time().deltaTime());
    }
    // A body moves only when physics steps, so for it this ray covers the stretch flown since the
    // last check.
    b.CheckCollision(b.mPrePos);
    b.mPrePos = b.transform().position();
}

void BulletBasics::DestroySelf() {
    // The exact type is compared: a class derived from the plain movement would be destroyed, not
    // kept.
    if (typeid(*this) == typeid(BulletBasicsNomorl)) {
        mBulletBase = nullptr; // kept for the pooled bullet's next plain shot
        speed = 0;
        return;
    }
    scene().destroy(this);
}

BulletBasicsNomorl* BulletBasicsNomorl::For(engine::GameObject& bullet) {
    for (const auto& c : bullet.components()) {
        auto* kept = dynamic_cast<BulletBasicsNomorl*>(c.get());
        // A null link marks a movement as idle; one still flying a shot is never taken over.
        if (kept && !kept->destroyPending() && !kept->mBulletBase) {
            bullet.scene().requeueComponent(*kept);
            return kept;
        }
    }
    return bullet.addComponent<BulletBasicsNomorl>();
}

} // namespace game
