#include "game/bullets/BulletController.h"

#include "engine/scene/GameObject.h"
#include "game/bullets/BulletBase.h"

#include <algorithm>

namespace game {

BulletController* BulletController::self = nullptr;

void BulletController::onDestroy() {
    if (self == this) {
        self = nullptr;
    }
}

void BulletController::AddBullet(BulletBase* b) {
    bulletList.push_back(b);
    b->transform().setParent(&transform());
}

void BulletController::AddPlayerBullet(BulletBase* b) { playerBulletList.push_back(b); }

void BulletController::RemoveBullet(BulletBase* b) {
    auto it = std::find(bulletList.begin(), bulletList.end(), b);
    if (it != bulletList.end()) {
        bulletList.erase(it);
    }
}

void BulletController::RemovePlayerBullet(BulletBase* b) {
    auto it = std::find(playerBulletList.begin(), playerBulletList.end(), b);
    if (it != playerBulletList.end()) {
        playerBulletList.erase(it);
    }
}

void BulletController::ClearBullet() {
    auto live = bulletList;
    for (BulletBase* b : live) {
        b->DestroyBulletFormController();
    }
    playerBulletList.clear();
    bulletList.clear();
}

} // namespace game
