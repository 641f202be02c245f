/*
 * Switches a robot between walking toward the player and standing to fire, by testing each update
 * whether a ray reaches the player. A blocked ray leads to SetDestination, which ends the fire
 * loop and sends the agent after the player; a clear one leads to startFiring, which halts the
 * agent and starts the loop. Walks that stall or come too close also end in firing, and m_stalled
 * keeps the robot there until the ray is clear again.
 */
#include "game/robots/RobotDun.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"

#include <cmath>

namespace game {

void RobotDun::SetStartPosition() {
    TakePoint(NavPositionController::self
                  ? NavPositionController::self->GetDunPosition(transform().position())
                  : nullptr);
}

void RobotDun::StartGame() {
    RobotBase::StartGame();
    SetState(StateStype::Idle);
    if (agent) {
        agent->setSpeed(kShieldWalkSpeed);
    }
}

// A ray that hits nothing counts as blocked, the same as one stopped by a prop: only a first hit
// tagged "player" is clear.
bool RobotDun::LineOfFireClear() const {
    auto* physics = scene().system<engine::PhysicsWorld>();
    if (!physics || !Player::self) {
        return false;
    }
    const engine::Vec3 from = transform().position() + engine::Vec3(0, 1.6f, 0) + transform().right() * 0.7f;
    auto hit = physics->raycast(from, Player::self->transform().position() - from);
    return hit && hit->gameObject && hit->gameObject->compareTag("player");
}

void RobotDun::OnUpdate() {
    if (mState == StateStype::Run && canShot && !PlayerDead()) {
        const engine::Vec3 d = transform().position() - Player::self->transform().position();
        if (glm::length(engine::Vec3(d.x, 0, d.z)) < kCloseDistance) {
            // As close as it comes: it holds its ground there and fires.
            m_stalled = true;
            startFiring();
            return;
        }
    }
    if (mState == StateStype::Run) {
        const engine::Vec3 p = transform().position();
        if (std::fabs(p.x - startNavPos.x) <= 0.1f && std::fabs(p.z - startNavPos.z) <= 0.1f) {
            return;
        }
    }
    if (!canShot || PlayerDead()) {
        return;
    }
    if (LineOfFireClear()) {
        m_walkSince = -1;
        m_stalled = false;
        startFiring();
    } else if (m_stalled || WalkStalled()) {
        // It can get no closer: it holds its ground and fires into the cover in its way.
        m_stalled = true;
        startFiring();
    } else {
        // Runs on every blocked update, so the destination follows the player as they move.
        startNavPos = SetDestination();
    }
}

void RobotDun::startFiring() {
    // Without this guard each update would start another loop and overwrite c, the only handle
    // that can stop the earlier one.
    if (firing) {
        return;
    }
    if (agent) {
        agent->setIsStopped(true);
    }
    SetState(StateStype::Shot);
    firing = true;
    c = startRoutine(fireLoop());
}

// Compares net ground movement over windows of at least kStallSeconds. Ending a window 0.2 from
// its start is a stall; ending it 1.5 away opens the next window from there. The first call after
// standing only opens a window.
bool RobotDun::WalkStalled() {
    const float now = static_cast<float>(scene().time().time());
    const engine::Vec3 p = transform().position();
    if (mState != StateStype::Run || m_walkSince < 0) {
        m_walkSince = now;
        m_walkFrom = p;
        return false;
    }
    if (now - m_walkSince < kStallSeconds) {
        return false;
    }
    const engine::Vec3 moved = p - m_walkFrom;
    m_walkSince = now;
    m_walkFrom = p;
    return glm::length(engine::Vec3(moved.x, 0, moved.z)) < kStallDistance;
}

engine::Vec3 RobotDun::SetDestination() {
    if (mState != StateStype::Run) {
        SetState(StateStype::Run);
    }
    const engine::Vec3 target = Player::self ? Player::self->transform().position() : startNavPos;
    if (agent) {
        agent->setEnabled(true);
        agent->setIsStopped(false);
        agent->setDestination(target);
    }
    stopFiring();
    return target;
}

engine::Routine RobotDun::fireLoop() {
    for (;;) {
        // The wait comes first, so a stance broken within a second fires nothing.
        co_await engine::WaitForSeconds{1.0f};
        ShootPlayer();
        FireOnce();
    }
}

void RobotDun::FireOnce() {
    const Player* p = Player::self;
    if (!p || p->isDeath) {
        return; // no rounds into a fallen player while the revive offer is up
    }
    const engine::Vec3 aim =
        p->head ? p->head->transform().position() : p->transform().position() + engine::Vec3(0, 1.6f, 0);
    FireBullet(mRobot_role ? mRobot_role->bulletid : 0, nullptr, BulletStyle::Normal, aim, 0, false);
}

void RobotDun::stopFiring() {
    stopRoutine(c);
    firing = false;
}

void RobotDun::DesBlood(const BulletData& data, bool hit) {
    const int power = hit ? data.Power * 2 : data.Power;
    // Decided before the base call, which may change the health or state read here. With Power 5
    // and fangyuli 8, a plain strike (5) does not push, but one with hit set (10) does.
    const bool lands = mState != StateStype::Death && Health >= 1 && !bug &&
                       (mRobot_role ? mRobot_role->fangyuli : 0) <= power;
    RobotBase::DesBlood(data, hit);
    if (lands && mState == StateStype::Run && Player::self) {
        engine::Vec3 away = transform().position() - Player::self->transform().position();
        away.y = 0;
        // Normalizing a zero-length vector would give an invalid position.
        if (glm::length(away) > 1e-4f) {
            const engine::Vec3 to = transform().position() + glm::normalize(away) * 0.15f;
            transform().setPosition(to);
            if (agent && agent->isActiveAndEnabled()) {
                // Moves the agent along with the transform, then renews its walk target from the
                // new spot.
                agent->warp(to);
                agent->setDestination(startNavPos);
            }
        }
    }
}

void RobotDun::Death() {
    RobotBase::Death();
    stopFiring();
}

} // namespace game
