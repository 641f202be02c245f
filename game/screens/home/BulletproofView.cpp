/*
 * Fills the armour card from the current armour level and carries out its upgrade. RefreshUI looks
 * up the level's table row, keeps its health gain in `addPower` and shows the name, price and
 * health. OnUpgrade works from the level, price and gain of that last refresh, then refreshes
 * again so the next press uses the new ones.
 */
#include "game/screens/home/BulletproofView.h"

#include "engine/ui/Widgets.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerModel.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/player/Player.h"
#include "game/tables/LocalModelManager.h"

#include <string>

namespace game {

namespace {

// What a player compares before buying: the health the next battle starts with.
int nextBattleHp() {
    if (Player::self) {
        return Player::self->BattleStartHp();
    }
    // With no Player in the scene the model's own health stands in, or 0 without a model.
    return PlayerModel::self ? PlayerModel::self->hp : 0;
}

} // namespace

void BulletproofView::Awake() {
    WeaponCard::Awake();
    RefreshUI();
}

void BulletproofView::RefreshUI() {
    const int lv = GearLevels::ArmourLevel();
    const PlayerGuns_Bulletproof* row =
        Singleton<LocalModelManager>::GetSingleton().GetPlayerGuns_BulletproofModelInstance().GetElementById(
            lv);
    addPower = row ? row->addhp : 0;
    ShowName("Defense");
    ShowLevel(lv, UpgradePrices::NextArmourLevel(lv));
    ShowStat("HP", nextBattleHp());
}

void BulletproofView::OnUpgrade() {
    if (!CanPay(AdsScenes::Bulletproof)) {
        return;
    }
    // Held in a local so that the alert and the stored bonus use the same number, even if a
    // refresh in between replaces addPower.
    const int gain = addPower;
    UIManager::ShowAlert("HP + " + std::to_string(gain));
    GearLevels::SetArmourLevel(currentLv + 1);
    PlayerModel::self->AddMoney(-costMoney, 0, MoneyEnum::bulletproofskill);
    PlayerModel::self->ADDPlayerSkill(PlayerPrefabData::baseHp, gain);
    RefreshUI();
}

} // namespace game
