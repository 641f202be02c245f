/*
 * Draws the parts that the upgrade cards share and tells whether the player can pay. A derived
 * card redraws in RefreshUI, which also runs on every CC_PLAYEGOLD_CHANGE. There ShowLevel has to
 * come before ShowStat, because it sets the mAtMax that ShowStat reads, and before CanPay, which
 * compares against its costMoney. ShowStat also reads addPower, which the derived card has to fill
 * in first.
 */
#include "game/screens/home/WeaponCard.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerModel.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/HomeKit.h"

#include <fmt/format.h>

namespace game {

namespace {
constexpr const char* kPart = "WeaponCard";
// A locked or finished upgrade button reads as unavailable, as the level select's start does.
constexpr float kOffAlpha = 0.45f;
} // namespace

std::string WeaponStatText(std::string_view label, int value, std::optional<int> gain) {
    std::string text = fmt::format("{} : {}", label, value);
    if (gain) {
        text += "(" + fmt::format("<color=#{0}>{1}</color>", "11870D", "+" + std::to_string(*gain)) + ")";
    }
    return text;
}

std::string WeaponLockText(int minLevel) {
    // Five levels make a chapter, so a minLevel of 10 reads "Complete LV.2  Unlock"; the division
    // drops any remainder, and 12 would name chapter 2 as well.
    return fmt::format("Complete LV.{0}  Unlock", minLevel / 5);
}

void WeaponCard::Awake() {
    ElementInit();
    ReceiveMessage();
}

void WeaponCard::ElementInit() {
    left = HomeKit::Need<engine::Button>(*this, kPart, "BG/LeftBtn");
    right = HomeKit::Need<engine::Button>(*this, kPart, "BG/RightBtn");
    icon = HomeKit::Need<engine::Image>(*this, kPart, "BG/Icon");
    nameText = HomeKit::Need<engine::Text>(*this, kPart, "Name");
    messageText = HomeKit::Need<engine::Text>(*this, kPart, "Messgae");
    // Equipping and buying guns are not offered on this page.
    useBtn = HomeKit::Need(*this, kPart, "UseBtn");
    buyBtn = HomeKit::Need(*this, kPart, "Buy");
    for (engine::GameObject* hidden : {useBtn, buyBtn}) {
        if (hidden) {
            hidden->setActive(false);
        }
    }
    level = HomeKit::Need<engine::Text>(*this, kPart, "LV");
    atkText = HomeKit::Need<engine::Text>(*this, kPart, "ATK");
    moneyText = HomeKit::Need<engine::Text>(*this, kPart, "Upgrade/Money");
    mCoinIcon = FindChild("Upgrade/Coin");
    upgradeBtn = HomeKit::Need<engine::Button>(*this, kPart, "Upgrade");
    errorMessage = HomeKit::Need<engine::Text>(*this, kPart, "errorMessage");
    if (upgradeBtn) {
        upgradeBtn->addListener([this] { OnUpgrade(); });
    }
}

void WeaponCard::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(this, [this] { RefreshUI(); });
}

void WeaponCard::ShowName(std::string_view name) {
    if (nameText) {
        nameText->setText(std::string(name));
    }
    if (messageText) {
        messageText->setText("");
    }
}

void WeaponCard::ShowLevel(int lv, const std::optional<UpgradePrices::LevelPrice>& next) {
    currentLv = lv;
    if (level) {
        level->setText("Lv:" + std::to_string(lv));
    }
    // At the end of the table the cost becomes 0, which CanPay accepts from any player model with
    // a balance of 0 or more, so it is the disabled button that stops a further upgrade.
    mAtMax = !next;
    costMoney = next ? next->coin : 0;
    if (moneyText) {
        // The price is shown as what the press takes away: a cost of 200 reads "-200".
        moneyText->setText(next ? std::to_string(-next->coin) : "Max");
    }
    if (mCoinIcon) {
        mCoinIcon->setActive(!mAtMax);
    }
    // Reaching minLevel exactly is enough to unlock. A card at its maximum is not locked, so it
    // shows "Max" without the lock line.
    mLocked = next && HomeKit::MaxLevel() < next->minLevel;
    if (errorMessage) {
        errorMessage->gameObject().setActive(mLocked);
        if (mLocked) {
            errorMessage->setText(WeaponLockText(next->minLevel));
        }
    }
    SetUpgradeClickable(!mLocked && !mAtMax);
}

void WeaponCard::ShowStat(std::string_view label, int value) {
    if (atkText) {
        atkText->setText(WeaponStatText(label, value, mAtMax ? std::nullopt : std::optional<int>(addPower)));
    }
}

// Only compares and takes no coins, so the caller still has to charge costMoney. A false result
// has already opened the shop, and a missing player model counts as being unable to pay.
bool WeaponCard::CanPay(AdsScenes source) const {
    if (PlayerModel::self && PlayerModel::self->money >= costMoney) {
        return true;
    }
    UIManager::OpenShop(source);
    return false;
}

void WeaponCard::SetUpgradeClickable(bool clickable) {
    if (!upgradeBtn) {
        return;
    }
    upgradeBtn->setInteractable(clickable);
    // Dimming needs a CanvasGroup on the button; without one the button still stops taking presses
    // but looks the same.
    if (auto* look = upgradeBtn->gameObject().getComponent<engine::CanvasGroup>()) {
        look->alpha = clickable ? 1.0f : kOffAlpha;
    }
}

} // namespace game
