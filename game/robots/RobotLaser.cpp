/*
 * Drives an enemy that sweeps a visible line across the player, fires one round and starts over.
 * OnUpdate does nothing until both canShot and playerArriveNav are set; after that the Shot state
 * steps firingCycle once a frame, and the Run state waits for the robot to reach startNavPos. The
 * cycle goes Scanning, Aim, Shooting, BulletFlyTime, Over, at most one change per frame. scan()
 * decides when to leave Scanning, and it also draws the line and turns the robot, so during Aim
 * the line stays where the last scan put it.
 */
#include "game/robots/RobotLaser.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/bullets/BulletBase.h"
#include "game/level/EnvironmentBase.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

namespace game {

int RobotLaser::ShotPower(int level, int maxHp) {
    // Rounds up, with levels counted from 1 and anything lower treated as 1: levels 1 to
    // kLevelsPerChapter give chapter 1, and the next level gives 2.
    const int chapter =
        (std::max(level, 1) + LevelDesigner::kLevelsPerChapter - 1) / LevelDesigner::kLevelsPerChapter;
    // Half the player's maximum health is the ceiling. With maxHp 1000, chapter 2 gives 400, while
    // chapter 3 would give 600 and is cut to 500.
    return std::min(200 * chapter, maxHp / 2);
}

void RobotLaser::Init(const Robot_role& role) {
    RobotBase::Init(role);
    mMiaoZhunXian = gameObject().getComponentInChildren<engine::LineRenderer>(true);
    if (!mMiaoZhunXian) {
        engine::logError("RobotLaser '{}': the template has no line renderer for the aiming line.",
                         gameObject().name());
    } else {
        // Both ends at one point leave the line with no length until the first scan places it.
        mMiaoZhunXian->setPositions(engine::Vec3(0), engine::Vec3(0));
        showLine(true);
    }
    mShootState = ShootState::Scanning;
    SetState(StateStype::Shot);
    mAimTime = 0;
    mFoundTime = 0;
}

void RobotLaser::StartGame() {
    RobotBase::StartGame();
    SetState(StateStype::Shot);
}

void RobotLaser::showLine(bool show) {
    if (mMiaoZhunXian) {
        // The sound belongs to the change from off to on, so showing a line that is already
        // visible stays silent.
        if (show && !mMiaoZhunXian->enabled()) {
            AudioManager::Play(SoundName::GunLaser, transform().position()); // the sight switches on
        }
        mMiaoZhunXian->setEnabled(show);
    }
}

void RobotLaser::OnUpdate() {
    if (!canShot || !playerArriveNav) {
        return;
    }
    if (mState == StateStype::Shot) {
        firingCycle();
    } else if (mState == StateStype::Run) {
        const engine::Vec3 p = transform().position();
        // Arrival is tested on x and z separately and ignores height, so being 0.9 off on both
        // axes still counts.
        if (std::fabs(p.x - startNavPos.x) <= 1.0f && std::fabs(p.z - startNavPos.z) <= 1.0f) {
            ShootPlayer();
            SetState(StateStype::Shot);
        }
    }
}

void RobotLaser::firingCycle() {
    const float dt = scene().time().deltaTime();
    switch (mShootState) {
    case ShootState::Scanning:
        scan();
        break;
    case ShootState::Aim:
        // The ray is not cast again during the countdown, so a player who slips away does not
        // cancel the shot. The shot itself comes on the next frame's step.
        mAimTime -= dt;
        if (mAimTime <= 0) {
            mShootState = ShootState::Shooting;
        }
        break;
    case ShootState::Shooting:
        // The round goes to where the player is now, not to the end of the frozen line.
        ShootBullet();
        mAimTime = 0;
        showLine(false);
        mShootState = ShootState::BulletFlyTime;
        if (AudioManager::self) {
            AudioManager::self->PlayAudioClicp(SoundName::gun_98k, transform().position());
        }
        break;
    case ShootState::BulletFlyTime:
        mBulletFlyTime += dt;
        if (mBulletFlyTime >= RESTART_AIM) {
            mShootState = ShootState::Over;
        }
        break;
    case ShootState::Over:
        // Cleared here so that the next wait lasts the full RESTART_AIM again.
        mBulletFlyTime = 0;
        showLine(true);
        mShootState = ShootState::Scanning;
        break;
    }
}

void RobotLaser::scan() {
    const Player* player = Player::self;
    if (!player) {
        return;
    }
    // Without a bulletPosition the robot's own object serves as the muzzle.
    const engine::GameObject* muzzle = bulletPosition ? bulletPosition.get() : &gameObject();
    const engine::Vec3 start = muzzle->transform().position() + engine::Vec3(0, 0.2f, 0);
    engine::Vec3 end = player->head ? player->head->transform().position()
                                    : player->transform().position() + engine::Vec3(0, 1.6f, 0);
    // Unless the player is in the Shot state, the target point swings up to 2 units either way
    // along world z, with mFoundTime as the angle in radians: at 1.57 the offset is about +2, and
    // a full swing takes about 6.28 seconds. In the Shot state the ray goes straight for the head
    // and the angle is kept, so a later sweep resumes where it stopped.
    if (player->mState != StateStype::Shot) {
        mFoundTime += scene().time().deltaTime();
        end.z += 2.0f * std::sin(mFoundTime);
    }
    mLinerStartPos = start;
    const float height = transform().position().y;
    auto* physics = scene().system<engine::PhysicsWorld>();
    // A scene without physics counts as a miss, so the robot keeps scanning.
    auto hit = physics ? physics->raycast(start, end - start) : std::nullopt;
    if (hit && hit->gameObject) {
        mLinerEndPos = hit->point;
        // Only the player or a prop whose move flag is set starts the countdown; other hits just
        // shorten the line and leave the state at Scanning.
        if (hit->gameObject->compareTag("player")) {
            mAimTime = services().device().random().range(READLY_AIM_Time_MIN, READLY_AIM_Time_MAX);
            mShootState = ShootState::Aim;
        } else if (const auto* prop = hit->gameObject->getComponentInParent<EnvironmentBase>();
                   prop && prop->move) {
            mAimTime = READLY_AIM_Time_MIN;
            mShootState = ShootState::Aim;
        }
        transform().setRotation(engine::math::lookRotation({end.x - start.x, height, end.z - start.z}));
    } else {
        // A miss draws the line a thousand times the distance to the target, so it appears to have
        // no end.
        const engine::Vec3 far = (end - start) * 1000.0f;
        mLinerEndPos = start + far;
        transform().setRotation(engine::math::lookRotation({far.x, height, far.z}));
    }
    if (mMiaoZhunXian) {
        mMiaoZhunXian->setPositions(mLinerStartPos, mLinerEndPos);
    }
}

void RobotLaser::ShootBullet() {
    const Player* player = Player::self;
    if (!player) {
        return;
    }
    const engine::GameObject* muzzle = bulletPosition ? bulletPosition.get() : &gameObject();
    const engine::Vec3 h =
        player->head ? player->head->transform().position() : player->transform().position();
    // Taking the muzzle's height keeps the flight level; only x and z follow the player.
    const engine::Vec3 aim(h.x, muzzle->transform().position().y, h.z);
    if (BulletBase* bullet = FireBullet(mRobot_role ? mRobot_role->bulletid : 0, nullptr, BulletStyle::Normal,
                                        aim, 0, false)) {
        // The heavy shot's damage is fixed by the chapter and the player's health, not by bonuses.
        bullet->mBulletData.Power = ShotPower(CurrentLevel(), player->maxHp);
    }
}

void RobotLaser::Death() {
    // Without this the line would stay drawn where it last was, since no later step of the cycle
    // is sure to hide it.
    showLine(false);
    RobotBase::Death();
}

} // namespace game
