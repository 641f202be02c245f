#include "game/bullets/BulletBasics.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/bullets/BulletBase.h"
#include "game/player/Player.h"

#include <cmath>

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
        // Death detaches this component; the step below still zeroes the velocity.
        BulletBase* bullet = mBulletBase;
        bullet->Death();
        mBulletBase = bullet;
    }
    Move();
}

void BulletBasics::Move() {
    BulletBase& b = *mBulletBase;
    float s = b.mBulletData.Speed;
    if (Player::self && b.disTance > 0) {
        const float ratio = glm::length(Player::self->transform().position() - b.transform().position()) / b.disTance;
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
    b.CheckCollision(b.mPrePos);
    b.mPrePos = b.transform().position();
}

void BulletBasics::DestroySelf() {
    scene().destroy(this);
}

} // namespace game
