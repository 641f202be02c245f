/*
 * Supplies what sets each Robot1 variant apart: its shots, pauses, burst lengths and bone paths.
 * The NextShot overrides begin with Robot1::NextShot() and then change a few fields, so the rest
 * of the base's description carries through. Pauses and burst sizes are drawn afresh from the
 * device's random source on each call. RobotSmoke goes further and can replace the end of a burst
 * with its own timed routine, which must then reset the burst flags itself.
 */
#include "game/robots/RobotRiflemen.h"

#include "engine/animation/Animator.h"
#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/bullets/BulletBase.h"
#include "game/frame/PoolManager.h"
#include "game/level/HealthBar.h"
#include "game/level/LevelDesigner.h"
#include "game/player/GunBase.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {

// ---------------------------------------------------------------- RoboFadeOut

RobotShot RoboFadeOut::NextShot() {
    RobotShot shot = Robot1::NextShot();
    const engine::Vec3 muzzle = MuzzlePosition();
    // With no player the round is aimed one unit ahead of the muzzle, which keeps the distance
    // above zero.
    const engine::Vec3 body =
        Player::self ? Player::self->transform().position() : muzzle + transform().forward();
    shot.aim = {body.x, muzzle.y, body.z};
    shot.move = BulletMove::FadeOut;
    shot.endPosition = shot.aim;
    // The fading movement needs both the end point and its distance. A muzzle at (0, 1.5, 0) and a
    // body at (3, 0, 4) give the aim (3, 1.5, 4) and distance 5.
    shot.distance = glm::length(shot.aim - muzzle);
    return shot;
}

float RoboFadeOut::WaitAfterShot() const {
    return services().device().random().range(2.0f, 2.5f);
}

// ---------------------------------------------------------------- RobotSmoke

engine::Vec3 RobotSmoke::ThrowVelocity(const engine::Vec3& from, const engine::Vec3& target) {
    const engine::Vec3 offset = target - from;
    const float distance = glm::length(offset);
    // Guards the division below when both points coincide.
    if (distance <= 1e-4f) {
        return engine::Vec3(0);
    }
    const engine::Vec3 v = offset / distance * 20.0f;
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    if (h <= 1e-4f) {
        return {0, 0, 0}; // straight above or below: no throw that lands anywhere sensible
    }
    // Half the distance less 5 units, divided by the horizontal speed, is the time of the rise.
    // For a level target 30 away along x, v is (20, 0, 0) and t is (15 - 5) / 20 = 0.5. The root
    // equals 9.8 times the size of t, so the lift is 4.9. Under a gravity of 9.8 that flight lasts
    // one second and covers 20 units, 10 short of the target.
    const float t = (distance * 0.5f - 5.0f) / h;
    return {v.x, std::sqrt(19.6f * 4.9f * t * t), v.z};
}

engine::Routine RobotSmoke::EndOfBurst() {
    // An odd draw takes the base's ending; an even one throws smoke.
    if (services().device().random().range(0, 100) % 2 != 0) {
        co_await Robot1::EndOfBurst();
        co_return;
    }
    // While this is set PlaysHitReaction() is false, so the wind-up and the release are not broken
    // by a hit. It is cleared half a second after the canister leaves.
    yanwudanAnimation = true;
    co_await engine::WaitForSeconds{1.0f};
    if (robotAnimator) {
        robotAnimator->play("shoulei");
    }
    // The canister appears 0.2 seconds into the throwing animation, not at its start.
    co_await engine::WaitForSeconds{0.2f};
    throwSmoke();
    co_await engine::WaitForSeconds{0.5f};
    yanwudanAnimation = false;
    co_await engine::WaitForSeconds{1.0f};
    SetState(StateStype::Dun);
    co_await engine::WaitForSeconds{0.8f};
    // This branch never reaches Robot1::EndOfBurst(), so it clears the burst flags itself, 0.8
    // seconds after ducking and about 3.5 seconds after the routine began.
    isShotBulletState = false;
    isBenginCoroutine = false;
}

void RobotSmoke::throwSmoke() {
    // Without a canister the throw is skipped, but the routine that called it still runs its full
    // course.
    engine::GameObject* smoke = PoolManager::GetGameObject(scene(), GameObjType::Throw_Smoke, false);
    if (!smoke) {
        return;
    }
    const engine::Vec3 from =
        head ? head->transform().position() : transform().position() + engine::Vec3(0, 1.7f, 0);
    // Detached so that the canister does not move along with a parent while it flies.
    smoke->transform().setParent(nullptr, true);
    smoke->transform().setPosition(from);
    const engine::Vec3 target = Player::self ? Player::self->transform().position() : from;
    if (auto* canister = smoke->getComponent<ThrowSmoke>()) {
        // The velocity is measured from the robot's own position, not from the raised release
        // point.
        canister->AddForce(ThrowVelocity(transform().position(), target));
    }
}

// ---------------------------------------------------------------- NewRobot1

const char* NewRobot1::HeadBonePath() const {
    // The path must match the rig's bone names exactly, spaces included. The literals join into
    // one string, so the space that ends the first piece is part of "Bip002 Neck1".
    return "Bip001/Bip002 Pelvis/Bip002 Spine/Bip002 Spine1/Bip002 Spine2/Bip002 Spine3/Bip002 Neck/Bip002 "
           "Neck1/"
           "Bip002 Head";
}

const char* NewRobot1::MuzzleBonePath() const {
    return "Bip001/Bip002 Pelvis/Bip002 Spine/Bip002 Spine1/Bip002 Spine2/Bip002 Spine3/Bip002 Neck/"
           "Bip002 R Clavicle/Bip002 R UpperArm/Bip002 R Forearm/Bip002 R Hand/gun/Gun_a/fire";
}

// ---------------------------------------------------------------- RobotQuick

int RobotQuick::BurstSize() const {
    return services().device().random().range(3, 8);
}

float RobotQuick::WaitAfterShot() const {
    return services().device().random().range(0.5f, 1.5f);
}

RobotShot RobotQuick::NextShot() {
    RobotShot shot = Robot1::NextShot();
    // The speed curve is not stretched over the distance to the player.
    shot.setSpan = false;
    return shot;
}

void RobotQuick::AdjustBullet(BulletBase& bullet) {
    // Outside the early levels the bullet keeps the speed it came with.
    if (EarlyLevel()) {
        bullet.mBulletData.Speed = 30;
    }
}

// ---------------------------------------------------------------- RobotSlow

void RobotSlow::StartGame() {
    Robot1::StartGame();
    const LevelDesigner* level = LevelDesigner::self;
    // Applied after the base's start so that the base cannot overwrite it. The bar gets the same
    // 300, or its full mark would not match Health.
    if (level && level->LevelID == 1 && level->levelGroup == 1) {
        Health = 300;
        if (mHealthBar) {
            mHealthBar->SetDefaultHealth(300);
        }
    }
}

int RobotSlow::BurstSize() const {
    return services().device().random().range(1, 5);
}

float RobotSlow::WaitAfterShot() const {
    return services().device().random().range(1.0f, 2.0f);
}

RobotShot RobotSlow::NextShot() {
    RobotShot shot = Robot1::NextShot();
    shot.setSpan = false;
    return shot;
}

// ---------------------------------------------------------------- RobotImmobilize

RobotShot RobotImmobilize::NextShot() {
    RobotShot shot = Robot1::NextShot();
    const engine::Vec3 h = PlayerHead();
    // The height is fixed; only x and z follow the player's head.
    shot.aim = {h.x, 1.7f, h.z};
    return shot;
}

float RobotImmobilize::CoverDelay() const {
    return services().device().random().range(1.5f, 3.0f);
}

// ---------------------------------------------------------------- RobotRandomBullet

RobotShot RobotRandomBullet::NextShot() {
    RobotShot shot = Robot1::NextShot();
    // Any value other than 12 leads to 12, so from the initial 5 the shots run 12, 11, 12, 11.
    bulletID = bulletID == 12 ? 11 : 12;
    shot.bulletId = bulletID;
    return shot;
}

float RobotRandomBullet::CoverDelay() const {
    return services().device().random().range(1.5f, 3.0f);
}

} // namespace game
