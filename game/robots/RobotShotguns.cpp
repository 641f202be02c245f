/*
 * Runs the shotgunners' loop: wait in Dun, rise to Shot, fire the volleys and drop back. OnUpdate
 * starts burst() through InitBulletShot, and isShotBulletState keeps a second burst from starting
 * while one runs. burst() holds the timing and calls RoobtShooting for each shot; variants change
 * the shot, the pellets or the gap and share the loop.
 */
#include "game/robots/RobotShotguns.h"

#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/bullets/BulletShotGun.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {

float RobotShotgun::SpreadAngle(float distance) {
    return ShotgunSpreadAngle(distance);
}

void RobotShotgun::StartGame() {
    RobotBase::StartGame();
    SetState(StateStype::Dun);
}

void RobotShotgun::ResetGame() {
    RobotBase::ResetGame();
    isShotBulletState = false;
}

void RobotShotgun::OnUpdate() {
    if (mState == StateStype::Dun && canShot) {
        FacePlayerNow();
        if (!isShotBulletState) {
            InitBulletShot(services().device().random().range(1.5f, 2.5f));
        }
    } else if (mState == StateStype::Run) {
        const engine::Vec3 p = transform().position();
        // On arrival the robot goes to Dun rather than Shot, so it waits a fresh delay before
        // firing.
        if (std::fabs(p.x - startNavPos.x) <= 1.0f && std::fabs(p.z - startNavPos.z) <= 1.0f) {
            ShootPlayer();
            SetState(StateStype::Dun);
        }
    }
}

void RobotShotgun::InitBulletShot(float t) {
    // Raised before the routine starts so that the next OnUpdate cannot launch another.
    isShotBulletState = true;
    shotC = startRoutine(burst(t));
}

engine::Routine RobotShotgun::burst(float t) {
    isShotBulletState = true;
    co_await engine::WaitForSeconds{t};
    SetState(StateStype::Shot);
    // Leaves a quarter of a second after rising before the first shot.
    co_await engine::WaitForSeconds{0.25f};
    for (int volley = 0; volley < bulletShotCount; ++volley) {
        for (int shot = 0; shot < bulletCount; ++shot) {
            RoobtShooting();
            // Gaps fall only between shots and between volleys, never after the last: two volleys
            // of three shots wait four shot gaps and one volley gap.
            if (shot + 1 < bulletCount) {
                co_await engine::WaitForSeconds{VolleyShotGap()};
            }
        }
        if (volley + 1 < bulletShotCount) {
            co_await engine::WaitForSeconds{bulletGroupinterval};
        }
    }
    co_await engine::WaitForSeconds{1.0f};
    SetState(StateStype::Dun);
    // The flag stays up for 0.8 seconds after ducking. With OnUpdate's shortest delay of 1.5
    // seconds, at least 2.3 seconds pass in cover before the next rise.
    co_await engine::WaitForSeconds{0.8f};
    isShotBulletState = false;
}

void RobotShotgun::RoobtShooting() {
    // Checked on each shot, since the player may die or the robot leave Shot in the middle of a
    // burst; the remaining shots then do nothing while the routine keeps its timing.
    if (PlayerDead() || mState != StateStype::Shot) {
        return;
    }
    const float a = SpreadAngle(DistanceToPlayer());
    const int bulletId = mRobot_role ? mRobot_role->bulletid : 0;
    for (int k = 0; k < PelletCount(); ++k) {
        ShootPlayer();
        RobotShot shot;
        shot.bulletId = bulletId;
        shot.aim = AimPoint();
        // Steps of half the angle, starting at one edge: with a = 10, five pellets leave at -10,
        // -5, 0, 5 and 10 degrees.
        shot.yawOffset = -a + static_cast<float>(k) * a / 2;
        shot.setSpan = false;
        shot.muzzleOffset = PelletMuzzleOffset();
        FireBullet(shot);
    }
    if (AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::gun_s1897, transform().position());
    }
}

void RobotShotgun::EnvironmentDestroy(int id) {
    if (!CoverLost(id)) {
        return;
    }
    // The burst must stop before the reroute, or its later SetState calls would interfere with the
    // move. A stopped routine never reaches its last line, so the flag is cleared by hand.
    stopRoutine(shotC);
    isShotBulletState = false;
    startRoutine(rerouteNextFrame());
}

// ---------------------------------------------------------------- RobotShotgun5

int RobotShotgun5::PelletCount() const {
    return EarlyLevel() ? 3 : 5;
}

engine::Vec3 RobotShotgun5::PelletMuzzleOffset() const {
    auto& random = services().device().random();
    // Drawn again for each pellet, moving it up to 0.4 units on x and z but not in height.
    const float x = random.range(-0.4f, 0.4f);
    const float z = random.range(-0.4f, 0.4f);
    return {x, 0, z};
}

// ---------------------------------------------------------------- RobotShotgun1_3

void RobotShotgun1_3::RoobtShooting() {
    if (PlayerDead() || mState != StateStype::Shot) {
        return;
    }
    ShootPlayer();
    RobotShot shot;
    shot.bulletId = mRobot_role ? mRobot_role->bulletid : 0;
    shot.aim = AimPoint();
    shot.move = ShellMove();
    // The shell's movement works towards the player's head, while its launch direction comes from
    // AimPoint(). The distance is measured from the muzzle to match that end point.
    shot.endPosition = PlayerHead();
    shot.distance = glm::length(shot.endPosition - MuzzlePosition());
    FireBullet(shot);
    if (AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::gun_jiqiang, transform().position());
    }
}

} // namespace game
