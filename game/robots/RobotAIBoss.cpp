/*
 * Decides on each update whether the boss stands and fires or ducks. CheckState looks for a
 * threatening bullet, and hitState and hitTime, restored by the cooldown routine, decide whether
 * it may dodge and whether it must roll first. Firing is a separate endless loop that Shot starts
 * and Dun, Run and Death stop. SetCrazyShot ends the dodging for good, since CheckState then
 * returns at once.
 */
#include "game/robots/RobotAIBoss.h"

#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletController.h"
#include "game/frame/Utils.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {

void RobotAIBoss::StartGame() {
    RobotBase::StartGame();
    SetState(StateStype::Dun);
}

void RobotAIBoss::OnUpdate() {
    // The boss needs both arrival messages, one setting canShot and the other playerArriveNav,
    // before it fights.
    if (canShot && playerArriveNav) {
        if (DistanceToPlayer() <= 15.0f) {
            SetCrazyShot();
        }
        if (mState != StateStype::Run) {
            CheckState();
        }
    }
    if (mState == StateStype::Run) {
        const engine::Vec3 p = transform().position();
        if (std::fabs(p.x - startNavPos.x) <= 1.0f && std::fabs(p.z - startNavPos.z) <= 1.0f) {
            ShootPlayer();
            SetState(StateStype::Dun);
        }
    }
}

void RobotAIBoss::SetCrazyShot() {
    mAIState = AIRobotState::crazy;
    // This runs on every update at close range, so a boss already in Shot is left alone.
    if (mState != StateStype::Shot) {
        SetState(StateStype::Shot);
    }
}

engine::Vec3 RobotAIBoss::headPosition() const {
    if (const engine::GameObject* h = head.get()) {
        return h->transform().position();
    }
    return transform().position() + engine::Vec3(0, 1.6f, 0);
}

bool RobotAIBoss::IsThreatening(const BulletBase& bullet) const {
    if (!bullet.shotHead || !bullet.mBulletBasics) {
        return false;
    }
    const engine::Vec3 p = bullet.transform().position();
    const float travelled = glm::length(p - bullet.startPostion);
    const float bossFromShooter = glm::length(transform().position() - bullet.startPostion);
    // Skips bullets well past the boss: fired from 20 units away, one that has travelled 29 is 9
    // too far.
    if (travelled - bossFromShooter > 8.0f) {
        return false;
    }
    // Half a second of flight: a bullet of speed 20 threatens from closer than 10 units.
    return glm::length(headPosition() - p) < bullet.mBulletBasics->speed * 0.5f;
}

void RobotAIBoss::CheckState() {
    if (mAIState == AIRobotState::crazy) {
        return;
    }
    if (BulletController::self) {
        for (const auto& ref : BulletController::self->playerBulletList) {
            const BulletBase* bullet = ref.get();
            if (!bullet || !IsThreatening(*bullet)) {
                continue;
            }
            // While a refused dodge cools down, the break leads to the Shot step below, so the
            // boss stays up.
            if (!hitState) {
                break;
            }
            if (hitTime) {
                const int roll = services().device().random().range(0, 101);
                Utils::Log("random==={}", roll);
                // A roll of 60 or more refuses the dodge and bars dodging for 200 seconds; a lower
                // one ducks, and for 3 seconds further threats are dodged without a new roll.
                if (roll >= 60) {
                    hitState = false;
                    hitTime = false;
                    DelayShotTime(200);
                    break;
                }
                hitState = true;
                hitTime = false;
                DelayShotTime(3);
            }
            if (mState != StateStype::Dun) {
                SetState(StateStype::Dun);
                mAIState = AIRobotState::dun;
            }
            // Returning skips the Shot step, so the boss stays down as long as a bullet threatens.
            return;
        }
    }
    if (mState != StateStype::Shot) {
        SetState(StateStype::Shot);
        mAIState = AIRobotState::shoot;
    }
}

void RobotAIBoss::DelayShotTime(float time) {
    // Only one cooldown may run, or an older one would restore the flags too early.
    stopRoutine(c2);
    c2 = startRoutine(cooldown(time));
}

engine::Routine RobotAIBoss::cooldown(float time) {
    co_await engine::WaitForSeconds{time};
    hitState = true;
    hitTime = true;
}

// DesBlood calls this for a hit the boss survives in Shot or Idle; it ends the cooldown, so the
// next threat is rolled for again.
void RobotAIBoss::DesBloodBlock() {
    stopRoutine(c2);
    hitState = true;
    hitTime = true;
}

void RobotAIBoss::Shot() {
    RobotBase::Shot();
    // Stopping the old loop first keeps two from firing at once.
    stopRoutine(c);
    c = startRoutine(fireLoop());
}

engine::Routine RobotAIBoss::fireLoop() {
    co_await engine::WaitForSeconds{0.1f};
    // Has no end of its own and fires about twice a second until the handle is stopped.
    for (;;) {
        RoobtShooting();
        co_await engine::WaitForSeconds{0.5f};
    }
}

void RobotAIBoss::Dun() {
    RobotBase::Dun();
    stopRoutine(c);
}

void RobotAIBoss::Run() {
    RobotBase::Run();
    stopRoutine(c);
}

void RobotAIBoss::Death() {
    RobotBase::Death();
    stopRoutine(c);
    stopRoutine(c2);
}

void RobotAIBoss::ShotToPlayer() {
    ShootPlayer();
}

void RobotAIBoss::RoobtShooting() {
    if (PlayerDead() || mState != StateStype::Shot) {
        return;
    }
    ShootPlayer();
    // The null movement lets fire add one, and the last argument sets the bullet's disTance to the
    // distance to the player.
    FireBullet(mRobot_role ? mRobot_role->bulletid : 0, nullptr, BulletStyle::Normal, AimPoint(), 0, true);
    if (AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::gun_jiqiang, transform().position());
    }
}

void RobotAIBoss::EnvironmentDestroy(int id) {
    if (mState == StateStype::Death || !CurrentNav || CurrentNav->type != NavType::None ||
        id != CurrentNav->EnvironmentID) {
        return;
    }
    // The lost point is marked before another is asked for; if there is none, the boss turns crazy
    // where it stands.
    CurrentNav->canNav = false;
    if (NavPositionController::self && NavPositionController::self->GetRobotNav(transform().position())) {
        startRoutine(rerouteNextFrame());
    } else {
        SetCrazyShot();
    }
}

} // namespace game
