/*
 * Keeps the lists of bullets in flight and parents bullets and muzzle flashes under one object.
 * Shots are added when fired and taken out by BulletBase::Death, while ClearBullet ends all listed
 * ones together. Static code reaches the controller through self, which is null when there is
 * none.
 */
#include "game/bullets/BulletController.h"

#include "engine/scene/GameObject.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletPoolManager.h"

#include <algorithm>

namespace game {

BulletController* BulletController::self = nullptr;

void BulletController::onDestroy() {
    // Only the registered controller clears self, so a late destruction cannot wipe out its
    // successor.
    if (self == this) {
        self = nullptr;
    }
}

void BulletController::AddBullet(BulletBase* b) {
    bulletList.push_back(b);
    b->transform().setParent(&transform());
}

void BulletController::AddPlayerBullet(BulletBase* b) {
    playerBulletList.push_back(b);
}

void BulletController::RemoveBullet(BulletBase* b) {
    auto it = std::find(bulletList.begin(), bulletList.end(), b);
    if (it != bulletList.end()) {
        bulletList.erase(it);
    }
}

// A bullet that was never listed is simply not found; BulletBase calls this for all player shots
// that die.
void BulletController::RemovePlayerBullet(BulletBase* b) {
    auto it = std::find(playerBulletList.begin(), playerBulletList.end(), b);
    if (it != playerBulletList.end()) {
        playerBulletList.erase(it);
    }
}

void BulletController::ClearBullet() {
    // Walks a copy, so the loop stays valid even if ending a bullet changes bulletList. References
    // whose bullet is gone are skipped.
    auto live = bulletList;
    for (const auto& b : live) {
        if (BulletBase* bullet = b.get()) {
            bullet->DestroyBulletFormController();
        }
    }
    playerBulletList.clear();
    bulletList.clear();
}

void BulletController::ShowMuzzleFlash(engine::Scene& scene, const BulletData& data,
                                       const engine::Vec3& muzzle, const engine::Quat& bulletRotation) {
    engine::GameObject* flash = BulletPoolManager::GetGameObject(scene, data.BulletModel.bulletFire);
    if (!flash) {
        return;
    }
    flash->transform().setPosition(muzzle);
    flash->transform().setRotation(bulletRotation * engine::math::fromEuler({0, -90, 0}));
    if (self) {
        flash->transform().setParent(&self->transform());
    }
}

} // namespace game
