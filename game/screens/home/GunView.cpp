/*
 * Shows one gun's card and upgrades that gun. `currentID` selects the gun for the picture, level,
 * attack and upgrade alike; the arrows change it and call RefreshUI, and PlayerModel's gun in use
 * is only read. OnUpgrade spends the price of the last refresh, then refreshes to show the new
 * level.
 */
#include "game/screens/home/GunView.h"

#include "engine/ui/Widgets.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerModel.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableRules.h"

#include <string>

namespace game {

void GunView::Awake() {
    WeaponCard::Awake();
    // Has to precede RefreshUI, which would otherwise show gun 1 whatever gun is in use.
    InitData();
    RefreshUI();
}

void GunView::ElementInit() {
    WeaponCard::ElementInit();
    if (left) {
        left->addListener([this] { ShowPrevious(); });
    }
    if (right) {
        right->addListener([this] { ShowNext(); });
    }
}

void GunView::InitData() {
    currentID = PlayerModel::self ? PlayerModel::self->currentGunID : 1;
    count = static_cast<int>(Singleton<LocalModelManager>::GetSingleton()
                                 .GetPlayerGuns_SkillPointModelInstance()
                                 .GetAllElements()
                                 .size());
}

void GunView::RefreshUI() {
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    const PlayerGuns_SkillPoint* row =
        tables.GetPlayerGuns_SkillPointModelInstance().GetElementById(currentID);
    if (icon) {
        icon->sprite = "Texture/HomeView/gun_" + std::to_string(currentID);
    }
    const int lv = GearLevels::GunLevel(currentID);
    const Bullet_style* bullet =
        row ? tables.GetBullet_styleModelInstance().GetElementById(row->bullet_id) : nullptr;
    addPower = row ? row->add_power : 0;
    ShowName("Gun");
    ShowLevel(lv, UpgradePrices::NextGunLevel(lv));
    // Attack needs both the gun's row and its bullet's row; if either is missing the card shows 0.
    ShowStat("ATK", row && bullet ? gunAttack(*row, *bullet, lv) : 0);
}

void GunView::OnUpgrade() {
    if (!CanPay(AdsScenes::GunAdd)) {
        return;
    }
    UIManager::ShowAlert("ATK + " + std::to_string(addPower));
    GearLevels::SetGunLevel(currentID, currentLv + 1);
    PlayerModel::self->AddMoney(-costMoney, 0, MoneyEnum::weaponskill);
    RefreshUI();
}

void GunView::ShowPrevious() {
    // Ids are taken to run from 1 to `count` without gaps. With six guns, stepping back from 1
    // gives 6, and ShowNext goes from 6 to 1.
    currentID = currentID <= 1 ? count : currentID - 1;
    RefreshUI();
}

void GunView::ShowNext() {
    currentID = currentID >= count ? 1 : currentID + 1;
    RefreshUI();
}

} // namespace game
