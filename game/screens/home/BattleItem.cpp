/*
 * Draws one card from two separate inputs: the strip's offset sets its scale, and the player's
 * highest level sets its tint and lock. The owner sets `index` and `maxLv` after creation and
 * before the first refresh, because both results depend on them.
 */
#include "game/screens/home/BattleItem.h"

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/screens/home/HomeKit.h"

namespace game {

void BattleItem::Awake() {
    ElementInit();
}

void BattleItem::ElementInit() {
    rt = HomeKit::Need<engine::RectTransform>(*this, "BattleItem", "Image");
    image1 = HomeKit::Need<engine::Image>(*this, "BattleItem", "Image/Bg");
    image3 = HomeKit::Need<engine::Image>(*this, "BattleItem", "Image/Bg/lock");
}

void BattleItem::RefreshUI(float offset) {
    if (rt) {
        const float s = HomeKit::CardScale(offset, index, sizeX);
        rt->transform().setLocalScale({s, s, 1});
    }
}

bool BattleItem::Locked() const {
    return !HomeKit::CardOpen(index, HomeKit::MaxLevel(), maxLv);
}

void BattleItem::RefreshLevelData() {
    const bool locked = Locked();
    if (image1) {
        // White is written back for an open card, so one that unlocks while on screen loses its
        // grey.
        image1->color = locked ? c : engine::Color{1, 1, 1, 1};
    }
    if (image3) {
        image3->gameObject().setActive(locked);
    }
}

} // namespace game
