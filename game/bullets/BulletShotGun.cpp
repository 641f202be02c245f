/*
 * Flies a shell until a set share of its way is left, then replaces it with pellets from the
 * bullet pool. OnUpdate decides when to split, Fen1_3 chooses the pellets' places and angles, and
 * firePellet builds each one from the shell's own state. The split share is drawn at random
 * whenever a shell gets its BulletBase.
 */
#include "game/bullets/BulletShotGun.h"

#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/bullets/DamageReceiver.h"

#include <cmath>

namespace game {

namespace {

bool playerAlive() {
    return BulletTarget::current && !BulletTarget::current->TargetDead();
}

} // namespace

float ShotgunSpreadAngle(float distance) {
    if (!(distance > 1.26f)) {
        return 90.0f; // also for a zero or undefined distance
    }
    // Past 1.26 the ratio stays below 1, where asin is defined; at 2.52 it is 0.5, which gives 30
    // degrees.
    return glm::degrees(std::asin(1.26f / distance));
}

void BulletSplitting::OnUpdate() {
    BulletBase& b = *mBulletBase;
    const float toGo = glm::length(endPosition - b.transform().position());
    if (toGo <= distance * fenlieTime) {
        // The pellets read position, heading and damage from this shell, so they are fired before
        // Death() ends it. With the player down none are fired, but the shell still ends.
        b.IsTrigger = true;
        Fen1_3();
        b.Death();
        return;
    }
    // A shell that never reaches its split (stopped by the curve, say) still ends with its lifetime.
    b.mLifeTime += scene().time().deltaTime();
    if (b.mLifeTime > b.mBulletData.DestoryTime) {
        b.IsTrigger = true;
        b.Death();
        return;
    }
    Move();
}

// Reads BulletTarget::current unchecked, so callers test playerAlive() first.
void BulletSplitting::firePellet(const BulletData& data, const engine::Vec3& position, float yaw) {
    const BulletBase& parent = *mBulletBase;
    engine::GameObject* obj = BulletPoolManager::GetGameObject(scene(), data.BulletModel.bulletName);
    BulletBase* pellet = obj ? obj->getComponent<BulletBase>() : nullptr;
    if (!pellet) {
        if (obj) {
            BulletPoolManager::Recovery(data.BulletModel.bulletName, obj);
        }
        return;
    }
    // The pool hands the object over active; it stays off until its data, heading and place are
    // set.
    obj->setActive(false);
    obj->transform().setPosition(position);
    pellet->Init(data, BulletBasicsNomorl::For(*obj), BulletStyle::Normal);
    pellet->disTance = glm::length(BulletTarget::current->TargetPosition() - parent.transform().position());
    // Assigned after Init so the shell's values replace those that came with `data`.
    pellet->mBulletData.Power = parent.mBulletData.Power;
    pellet->mBulletData.PowerEnemy = parent.mBulletData.PowerEnemy;
    pellet->mBulletData.Speed = parent.mBulletData.Speed + 5.0f;
    // A pellet is still the splitting robot's shot: a player it kills was killed by that robot.
    pellet->mBulletData.shooterRole = parent.mBulletData.shooterRole;
    if (BulletController::self) {
        BulletController::self->AddBullet(pellet);
    }
    // With the yaw on the left, the heading turns about the world's vertical axis, not the shell's
    // own tilted one.
    obj->transform().setRotation(engine::math::fromEuler({0, yaw, 0}) * parent.transform().rotation());
    obj->transform().setPosition(position);
    obj->setActive(true);
}

void BulletShotGun1_3::SetBullletBase(BulletBase* b) {
    BulletBasics::SetBullletBase(b);
    fenlieTime = services().device().random().range(0.3f, 0.5f);
}

void BulletShotGun1_3::Fen1_3() {
    if (!playerAlive()) {
        return;
    }
    const engine::Vec3 at = mBulletBase->transform().position();
    const float a = ShotgunSpreadAngle(glm::length(BulletTarget::current->TargetPosition() - at));
    for (float yaw : {-a / 2, 0.0f, a / 2}) {
        if (!playerAlive()) {
            return;
        }
        // Data is created per pellet, so a failure skips only that pellet.
        if (auto data = BulletBase::CreateData(mBulletBase->mBulletData.id, true)) {
            firePellet(*data, at, yaw);
        }
    }
}

void BulletShotGun1_4::SetBullletBase(BulletBase* b) {
    BulletBasics::SetBullletBase(b);
    // A larger share splits earlier: over 20 units, this shell bursts with 10 to 15 left.
    fenlieTime = services().device().random().range(0.5f, 0.75f);
}

void BulletShotGun1_4::Fen1_3() {
    if (!playerAlive()) {
        return;
    }
    auto data = BulletBase::CreateData(mBulletBase->mBulletData.id, true);
    if (!data) {
        return;
    }
    const engine::Transform& t = mBulletBase->transform();
    const engine::Vec3 at = t.position();
    const engine::Vec3 f = t.forward() * 0.6f;
    const engine::Vec3 r = t.right() * 0.6f;
    // Yaw 0 keeps all four parallel: two in line on the path, 1.2 units apart, and one on each
    // side.
    for (const engine::Vec3& offset : {f, -f, r, -r}) {
        firePellet(*data, at + offset, 0);
    }
}

} // namespace game
