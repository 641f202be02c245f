/*
 * Cycles a robot between ducking, standing up and throwing one reusable boomerang. OnUpdate polls
 * the state: in Shot, BeginShoot counts a throw and starts a 1.5 s delay that ends in Throw, and
 * the boomerang's action callback returns control through BulletBlock. BulletBlock then frees the
 * next throw, ends the round after three, or sends the robot to another point. These steps share
 * isBenginCoroutine, isShotBulletState and bulletTime, which keep one throw from overlapping the
 * next.
 */
#include "game/robots/RobotBoomerang.h"

#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBoomerang.h"
#include "game/frame/ResourcesManager.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {

void RobotBoomerang::StartGame() {
    RobotBase::StartGame();
    SetState(StateStype::Dun);
}

void RobotBoomerang::Dun() {
    RobotBase::Dun();
    // Stopping the old timer first keeps repeated ducks from leaving two running, where the
    // earlier one would cut the 3 s short.
    stopRoutine(m_standUp);
    m_standUp = startRoutine(standUpLater());
}

void RobotBoomerang::Shot() {
    stopRoutine(m_standUp);
    RobotBase::Shot();
}

void RobotBoomerang::Run() {
    stopRoutine(m_standUp);
    RobotBase::Run();
}

engine::Routine RobotBoomerang::standUpLater() {
    co_await engine::WaitForSeconds{3.0f};
    // Tested again after the wait, because a change that bypasses Shot and Run, such as death, may
    // have ended the duck meanwhile.
    if (mState == StateStype::Dun) {
        SetState(StateStype::Shot);
    }
}

void RobotBoomerang::OnUpdate() {
    if (mState == StateStype::Shot) {
        BeginShoot();
    } else if (mState == StateStype::Run) {
        const engine::Vec3 p = transform().position();
        // Arrival is a square of 1 m each way on x and z, with height ignored: an offset of (0.9,
        // 0.9) counts although it is about 1.27 m away.
        if (std::fabs(p.x - startNavPos.x) <= 1.0f && std::fabs(p.z - startNavPos.z) <= 1.0f) {
            SetState(StateStype::Dun);
            ShootPlayer();
            needFindNextNav = false;
        }
    }
}

void RobotBoomerang::BeginShoot() {
    // Both flags stay set while a throw is under way, so the calls of later frames end here. Over
    // a round bulletTime goes 1, 2, 3, rising after each BulletBlock that clears the flags.
    if (!canShot || (isBenginCoroutine && bulletTime != 0)) {
        return;
    }
    ++bulletTime;
    isBenginCoroutine = true;
    FacePlayerNow();
    if (!isShotBulletState) {
        isShotBulletState = true;
        delayC = startRoutine(throwAfterDelay());
    }
}

engine::Routine RobotBoomerang::throwAfterDelay() {
    co_await engine::WaitForSeconds{1.5f};
    Throw();
}

void RobotBoomerang::Throw() {
    if (mState == StateStype::Death) {
        return;
    }
    if (PlayerDead()) {
        // Hold the throw (it does not count) until the player is back on its feet.
        --bulletTime;
        isShotBulletState = false;
        isBenginCoroutine = false;
        return;
    }
    if (!huixuanbiao) {
        auto tpl = ResourcesManager::Load<engine::Template>("Boomerang");
        if (!tpl) {
            engine::logError(
                "RobotBoomerang: no 'Boomerang' template; the robot cannot throw. Add the template.");
            return;
        }
        engine::GameObject* obj = tpl->instantiate(scene());
        if (!obj) {
            return; // the template's own error says why
        }
        b = obj->getComponent<BulletBoomerang>();
        if (!b) {
            engine::logError("RobotBoomerang: the 'Boomerang' template has no BulletBoomerang component.");
            scene().destroy(obj);
            return;
        }
        huixuanbiao = obj;
        engine::Ref<RobotBoomerang> self(this);
        b->action = [self] {
            if (RobotBoomerang* robot = self.get()) {
                robot->BulletBlock();
            }
        };
    }
    auto data = BulletBase::CreateData(kBoomerangBullet, true);
    if (!data) {
        return;
    }
    const engine::GameObject* muzzle = bulletPosition ? bulletPosition.get() : &gameObject();
    const engine::Vec3 from = muzzle->transform().position() + engine::Vec3(0, 0.1f, 0);
    const Player* player = Player::self;
    engine::Vec3 aim = transform().position() + transform().forward();
    if (player) {
        aim = player->head ? player->head->transform().position() : player->transform().position();
    }
    // Giving the target the muzzle's height keeps the line of the throw level, whether the aim
    // came from a head or a body.
    const engine::Vec3 target(aim.x, from.y, aim.z);
    engine::GameObject* obj = huixuanbiao.get();
    obj->setActive(true);
    obj->transform().setPosition(from);
    obj->transform().lookAt(target);
    b->InitData(from, target, *data);
}

void RobotBoomerang::BulletBlock() {
    if (engine::GameObject* obj = huixuanbiao.get()) {
        obj->setActive(false);
    }
    // A lost cover is handled before the three-throw limit, and the count restarts at 0 so the
    // next point gets a full round.
    if (needFindNextNav) {
        isShotBulletState = false;
        isBenginCoroutine = false;
        startRoutine(rerouteNextFrame());
        bulletTime = 0;
    } else if (bulletTime == 3) {
        // The call belongs to this robot: it is dropped if the robot goes first.
        scene()
            .tweens()
            .delayedCall(
                1.0f,
                [robot = this] {
                    // Until this runs the flags stay set, so nothing is thrown in the second after
                    // the third boomerang returns.
                    robot->isShotBulletState = false;
                    robot->isBenginCoroutine = false;
                    robot->SetState(StateStype::Dun);
                    robot->bulletTime = 0;
                },
                true)
            .setTarget(this);
    } else {
        isShotBulletState = false;
        isBenginCoroutine = false;
    }
}

void RobotBoomerang::EnvironmentDestroy(int id) {
    if (mState == StateStype::Death || !CurrentNav || CurrentNav->type != NavType::None ||
        id != CurrentNav->EnvironmentID) {
        return;
    }
    needFindNextNav = true;
    CurrentNav->canNav = false;
}

void RobotBoomerang::Destroy() {
    RobotBase::Destroy();
    // The boomerang is a separate scene object, so it is destroyed here along with the robot's own
    // cleanup.
    if (engine::GameObject* obj = huixuanbiao.get()) {
        scene().destroy(obj);
    }
    huixuanbiao = nullptr;
    b = nullptr;
}

} // namespace game
