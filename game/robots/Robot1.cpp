/*
 * Drives a rifleman's firing cycle as chained routines: OnUpdate calls BeginShoot in cover, delay
 * waits, burst stands up and fires, and EndOfBurst ducks again. isBenginCoroutine marks a cycle
 * under way and isShotBulletState its burst. Code that cuts the cycle short with StopCycle must
 * clear both flags if the robot is to fire again, because a stopped routine never reaches the
 * lines that do so.
 */
#include "game/robots/Robot1.h"

#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/frame/Utils.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

namespace game {

int Robot1::BurstSize() const {
    return EarlyLevel() ? 5 : services().device().random().range(3, 8);
}

float Robot1::WaitAfterShot() const {
    return EarlyLevel() ? 1.0f : services().device().random().range(0.1f, 1.5f);
}

float Robot1::CoverDelay() const {
    return services().device().random().range(1.5f, 2.5f);
}

void Robot1::StartGame() {
    RobotBase::StartGame();
    SetState(StateStype::Dun);
}

void Robot1::ResetGame() {
    RobotBase::ResetGame();
    isShotBulletState = false;
}

void Robot1::OnUpdate() {
    if (mState == StateStype::Dun) {
        BeginShoot(CoverDelay());
    } else if (mState == StateStype::Run) {
        const engine::Vec3 p = transform().position();
        // Arrival is a box test of 1 unit in x and in z; height is ignored.
        if (std::fabs(p.x - startNavPos.x) <= 1.0f && std::fabs(p.z - startNavPos.z) <= 1.0f) {
            if (TurnsOnArrival()) {
                ShootPlayer();
            }
            SetState(StateStype::Dun);
        }
    }
}

void Robot1::BeginShoot(float t) {
    // OnUpdate calls this repeatedly in cover, so the flag keeps a second delay from starting
    // beside the first.
    if (!canShot || isBenginCoroutine) {
        return;
    }
    isBenginCoroutine = true;
    FacePlayerNow();
    if (!isShotBulletState) {
        delayC = startRoutine(delay(t));
    }
}

engine::Routine Robot1::delay(float t) {
    co_await engine::WaitForSeconds{t};
    // The robot may have begun to fire during the wait, so the state is checked again.
    if (mState == StateStype::Shot || isShotBulletState) {
        co_return;
    }
    InitBulletShot(BurstSize());
}

void Robot1::InitBulletShot(int n) {
    shotC = startRoutine(burst(n));
}

// With five shots and 1 second waits, shots fall at 0.25 to 4.25 seconds, the usual EndOfBurst
// ducks at 6.25 and a new cycle may begin at 7.05.
engine::Routine Robot1::burst(int n) {
    isShotBulletState = true;
    SetState(StateStype::Shot);
    co_await engine::WaitForSeconds{0.25f};
    for (int i = 0; i < n; ++i) {
        RoobtShooting();
        co_await engine::WaitForSeconds{WaitAfterShot()};
    }
    co_await EndOfBurst();
}

engine::Routine Robot1::EndOfBurst() {
    co_await engine::WaitForSeconds{1.0f};
    SetState(StateStype::Dun);
    co_await engine::WaitForSeconds{0.8f};
    isShotBulletState = false;
    isBenginCoroutine = false;
}

RobotShot Robot1::NextShot() {
    RobotShot shot;
    shot.bulletId = mRobot_role ? mRobot_role->bulletid : 0;
    shot.style = ShotStyle();
    shot.aim = AimPoint();
    return shot;
}

void Robot1::RoobtShooting() {
    // Keeps a burst that outlasts the Shot state from firing.
    if (PlayerDead() || mState != StateStype::Shot) {
        return;
    }
    ShootPlayer();
    if (BulletBase* bullet = FireBullet(NextShot())) {
        AdjustBullet(*bullet);
    }
    if (PlaysShotSound() && AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::gun_jiqiang, transform().position());
    }
}

void Robot1::StopCycle() {
    stopRoutine(delayC);
    stopRoutine(shotC);
}

int Robot1::DodgeThreshold(int level) {
    // Level 4 gives 18, and from level 10 on the result stays at 30.
    return level >= 1 && level <= 3 ? 10 : std::min(2 * level + 10, 30);
}

void Robot1::PopUpOnTrigger() {
    if (services().device().random().range(0.0f, 1.0f) > 0.5f && mState == StateStype::Dun && !isHide &&
        !isShotBulletState) {
        stopRoutine(delayC);
        // BeginShoot returns at once while this is set, so the long cover delay could not be
        // swapped for the short one.
        isBenginCoroutine = false;
        BeginShoot(services().device().random().range(0.1f, 0.3f));
    }
}

void Robot1::CurrentRobot(RobotBase* b) {
    RobotBase::CurrentRobot(b);
    if (mState == StateStype::Dun && !DodgesInCover()) {
        return;
    }
    const int r = services().device().random().range(0, 100);
    const int threshold = DodgeThreshold(CurrentLevel());
    if (r <= threshold && !isHide && b == this && isBenginCoroutine) {
        Utils::Log("{}{}", DodgeLog(), r);
        StopCycle();
        SetState(StateStype::Dun);
        isShotBulletState = false;
        isBenginCoroutine = false;
        // Blocks another dodge or pop-up for 6 seconds; the normal cycle may still restart from
        // cover.
        isHide = true;
        // Held by this robot, so it is dropped if the robot goes first.
        scene()
            .tweens()
            .delayedCall(
                6.0f, [robot = this] { robot->isHide = false; }, true)
            .setTarget(this);
    }
}

void Robot1::EnvironmentDestroy(int id) {
    // With no other point to run to, CoverLost is false and the cycle goes on where the robot
    // stands.
    if (!CoverLost(id)) {
        return;
    }
    StopCycle();
    isShotBulletState = false;
    isBenginCoroutine = false;
    startRoutine(rerouteNextFrame());
}

void Robot1::Death() {
    RobotBase::Death();
    // A burst left running would later set the dead robot back to Dun.
    StopCycle();
}

} // namespace game
