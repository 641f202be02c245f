/*
 * Runs a blade that flies out, turns and returns to its launch point, as a state machine of its
 * own apart from BulletBase. InitData sets the path and the go state, update moves the blade and
 * switches to back at the turning point or on a strike, and the return ends in stop with a call to
 * action. IsTrigger turns off collision tests for the rest of the flight once something has been
 * struck.
 */
#include "game/bullets/BulletBoomerang.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/DamageReceiver.h"
#include "game/frame/Utils.h"

namespace game {

void BulletBoomerang::InitData(const engine::Vec3& robot, const engine::Vec3& player,
                               const BulletData& data) {
    mBulletData = data;
    mRigidbody = gameObject().getComponent<engine::Rigidbody>();
    mAnimationCurve = gameObject().getComponent<AnimationCurveForBullet>();
    IsTrigger = false;
    start = robot;
    const engine::Vec3 target(player.x, start.y, player.z);
    const engine::Vec3 d = target - start;
    // Extends the flight by 6 units with a slight rise. From (0, 1, 0) to a target 8 units along
    // z, the added part is about (0, 1.18, 5.88), so end is about (0, 2.18, 13.88) and disTance
    // about 13.9.
    end = target + 6.0f * glm::normalize(engine::Vec3(d.x, 1.6f, d.z));
    disTance = glm::length(end - start);
    state = BoomerangState::go;
    engine::Transform* first = transform().child(0);
    child = first ? &first->gameObject() : nullptr;
    mPrePos = transform().position();
}

void BulletBoomerang::update() {
    if (engine::GameObject* c = child.get(); c && scene().time().deltaTime() > 0) {
        // The turn is a fixed 60 degrees per frame, whatever its length; the delta time only holds
        // the spin while the clock stands still.
        c->transform().rotate({0, 0, 60});
    }
    if (state == BoomerangState::go) {
        Move();
        CheckState();
        // A blade that turns in this frame starts back at once instead of hanging for a frame.
        if (state == BoomerangState::back) {
            MoveBack();
            CheckStateBack();
        }
    } else if (state == BoomerangState::back) {
        MoveBack();
        CheckStateBack();
    }
    if (state != BoomerangState::stop && !IsTrigger) {
        CheckCollision(mPrePos);
        mPrePos = transform().position();
    }
}

// Here the curve is read by the distance from the launch point, 0 at start and 1 at end, on both
// legs; BulletBasics reads it by the distance left to the target. Beyond 1 the plain speed holds.
float BulletBoomerang::stepSpeed() const {
    float s = mBulletData.Speed;
    if (disTance > 0 && mAnimationCurve) {
        const float ratio = glm::length(transform().position() - start) / disTance;
        if (ratio <= 1.0f) {
            s *= mAnimationCurve->mAnimationCurve.evaluate(ratio);
        }
    }
    return s;
}

void BulletBoomerang::setVelocity(const engine::Vec3& v) {
    if (mRigidbody && !mRigidbody->isKinematic()) {
        mRigidbody->setVelocity(v);
    } else if (v != engine::Vec3(0)) {
        // Without a body to carry the velocity, the step is made here. A zero velocity needs no
        // move.
        transform().setPosition(transform().position() + v * scene().time().deltaTime());
    }
}

void BulletBoomerang::Move() {
    setVelocity(transform().forward() * stepSpeed());
}

void BulletBoomerang::MoveBack() {
    // The blade keeps its facing and flies backwards, so forward stays the outward axis that both
    // state checks measure along.
    setVelocity(-transform().forward() * stepSpeed());
}

void BulletBoomerang::CheckState() {
    const engine::Vec3 p = transform().position();
    // The turning point lies a little above the flight line, so a blade that has come level with it
    // turns as well as one that comes within reach of it.
    const engine::Vec3 axis = transform().forward();
    if (glm::length(p - end) <= 0.5f || glm::dot(p - start, axis) >= glm::dot(end - start, axis)) {
        setVelocity({0, 0, 0});
        state = BoomerangState::back;
    }
}

void BulletBoomerang::CheckStateBack() {
    const engine::Vec3 p = transform().position();
    // The second test catches a fast blade that steps over the 1 unit radius: a projection of 0 or
    // less means it has come level with start or passed it.
    if (glm::length(p - start) <= 1.0f || glm::dot(p - start, transform().forward()) <= 0) {
        setVelocity({0, 0, 0});
        // Set before the callback, so that an action which throws the blade again through InitData
        // does not have its go state overwritten.
        state = BoomerangState::stop;
        if (action) {
            action();
        }
    }
}

void BulletBoomerang::CheckCollision(const engine::Vec3& prevPos) {
    const engine::Vec3 now = transform().position();
    auto* physics = scene().system<engine::PhysicsWorld>();
    if (now == prevPos || !physics) {
        return;
    }
    const engine::Vec3 d = now - prevPos;
    auto hit = physics->raycast(prevPos, d, glm::length(d));
    if (!hit || !hit->gameObject || hit->gameObject->compareTag("bullet")) {
        return;
    }
    // A robot's blade passes through robots, its thrower included, without stopping at them.
    if (mBulletData.IsRobot && hit->gameObject->compareTag("robot")) {
        return;
    }
    Utils::Log("Boomerang hit {}", hit->gameObject->name());
    // Puts the blade back on the surface it struck, as the step may have carried it inside or
    // beyond.
    transform().setPosition(hit->point);
    CheckHit(*hit->gameObject, hit->point);
}

void BulletBoomerang::CheckHit(engine::GameObject& other, const engine::Vec3& point) {
    if (IsTrigger) {
        return;
    }
    if (other.compareTag("player")) {
        Hit(other, false);
    } else if (other.compareTag("robot")) {
        Hit(other, true);
    } else if (other.compareTag("wall")) {
        HitEnemy(other, point);
    } else {
        // Anything else solid sends it back too, or it would stay stuck on the obstacle.
        SetTriggerTrue();
    }
}

void BulletBoomerang::Hit(engine::GameObject& other, bool IsPlayer) {
    engine::GameObject& root = other.transform().root()->gameObject();
    if (IsPlayer && !mBulletData.IsRobot) {
        if (auto* robot = root.getComponent<DamageReceiver>()) {
            robot->TakeBulletDamage(mBulletData);
        }
    } else if (!IsPlayer && mBulletData.IsRobot) {
        if (auto* player = root.getComponent<DamageReceiver>()) {
            player->TakeBulletDamage(mBulletData);
        }
        // Stands outside the receiver test, so the blade turns back even when the struck root has
        // no DamageReceiver.
        SetTriggerTrue();
    }
}

void BulletBoomerang::HitEnemy(engine::GameObject& other, const engine::Vec3& point) {
    BulletBase::HitProp(other, point, mBulletData.PowerEnemy);
    SetTriggerTrue();
}

// Sends the blade home from wherever it is. IsTrigger stays set until the next InitData, so the
// way back strikes nothing.
void BulletBoomerang::SetTriggerTrue() {
    setVelocity({0, 0, 0});
    state = BoomerangState::back;
    IsTrigger = true;
}

} // namespace game
