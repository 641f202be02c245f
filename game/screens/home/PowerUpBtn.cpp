/*
 * Keeps the Power Up button in line with the price of the next upgrade and the player's coins.
 * RefreshUI works out the price and whether it is covered, on creation and again on each coin or
 * red-dot message, and OnClick acts on that stored result. A covered press hands the price to the
 * owner's action, which does the buying; otherwise the shop opens.
 */
#include "game/screens/home/PowerUpBtn.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerModel.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/HomeKit.h"
#include "game/services/SDKManager.h"

#include <optional>
#include <string>

namespace game {

namespace {

constexpr const char* kPart = "PowerUpBtn";
constexpr float kBusyAlpha = 0.6f;

PowerUpBtn::Look lookOf(const engine::Image* image) {
    return image ? PowerUpBtn::Look{image->sprite, image->color} : PowerUpBtn::Look{};
}

void wear(engine::Image* image, const PowerUpBtn::Look& look) {
    if (image) {
        image->sprite = look.sprite;
        image->color = look.color;
    }
}

} // namespace

void PowerUpBtn::Awake() {
    ElementInit();
    ReceiveMessage();
    RefreshUI();
}

void PowerUpBtn::ElementInit() {
    bg = gameObject ? gameObject->getComponent<engine::Image>() : nullptr;
    up = HomeKit::Need<engine::Text>(*this, kPart, "up");
    coin = HomeKit::Need<engine::Image>(*this, kPart, "Image");
    gold = HomeKit::Need<engine::Text>(*this, kPart, "Text");
    btn = gameObject ? gameObject->getComponent<engine::Button>() : nullptr;
    if (!btn) {
        engine::logError("Screen part {}: the Power Up button has no Button; fix the template.", kPart);
    }
    if (up) {
        up->setText("Power Up");
    }
    // Records the template's look before the first RefreshUI, which may put on the greyed one;
    // ShowLook returns to this copy once the coins suffice.
    bg1 = lookOf(bg);
    coin1 = lookOf(coin);
    redPoint = HomeKit::Need(*this, kPart, "Image (1)");
    if (redPoint) {
        redPoint->setActive(false);
    }
    userTips = HomeKit::Need(*this, kPart, "hand");
    if (userTips) {
        userTips->setActive(false);
    }
    if (btn) {
        btn->addListener([this] { OnClick(); });
    }
}

void PowerUpBtn::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(this, [this] { RefreshUI(); });
    ReceiveNotificationMessage<LocalMessageType::CC_POWER_REDPOINT>(this, [this] {
        RefreshUI();
        // RefreshUI has just brought state up to date, so the dot and the answering message come
        // only when the upgrade is affordable.
        if (state && redPoint) {
            redPoint->setActive(true);
            SendNotificationMessage<LocalMessageType::CC_POWER_REDPOINT_OK>();
        }
    });
}

void PowerUpBtn::RefreshUI() {
    const int skillPoint = PlayerModel::self ? PlayerModel::self->SkillPoint : 0;
    // SkillPoint goes up by one with each purchase in PowerView, so it is the position on the
    // price ladder. An empty result means there is no next step.
    const std::optional<int> price = UpgradePrices::NextSkill(skillPoint);
    mAtEnd = !price;
    currentMoney = price.value_or(0);
    if (gold) {
        gold->setText(price ? "-" + std::to_string(*price) : "Max");
    }
    // Coins equal to the price are enough: 300 coins cover a price of 300. Without a price or a
    // player model the state is false, so the greyed look is worn.
    state = price && PlayerModel::self && PlayerModel::self->money >= *price;
    ShowLook(state);
    if (coin) {
        coin->gameObject().setActive(!mAtEnd);
    }
    ApplyClickable();
}

void PowerUpBtn::SetClickable(bool clickable) {
    mClickable = clickable;
    ApplyClickable();
}

void PowerUpBtn::ApplyClickable() {
    // Two separate conditions: the owner's switch and the end of the ladder. Keeping them apart
    // means a RefreshUI during a purchase cannot turn the button on early, and SetClickable(true)
    // cannot turn it on once it shows "Max".
    const bool on = mClickable && !mAtEnd;
    if (btn) {
        btn->setInteractable(on);
    }
    // While a purchase plays out the button dims, so it reads as busy rather than broken.
    if (auto* look = gameObject ? gameObject->getComponent<engine::CanvasGroup>() : nullptr) {
        look->alpha = on ? 1.0f : kBusyAlpha;
    }
}

void PowerUpBtn::ShowLook(bool normal) {
    wear(bg, normal ? bg1 : bg2);
    wear(coin, normal ? coin1 : coin2);
    if (up) {
        up->color = normal ? upColor1 : upColor2;
    }
    if (gold) {
        gold->color = normal ? gold1 : gold2;
    }
}

void PowerUpBtn::OnClick() {
    if (userTips) {
        userTips->setActive(false);
    }
    // state is also false at the end of the ladder, but ApplyClickable has made the button
    // non-interactable by then, so a press there does not lead to the shop.
    if (!state) {
        UIManager::OpenShop(AdsScenes::Power);
        SDKManager::trackAnalyticsEvent(AnalyticsEventId::Add_coin_ads, "power");
        return;
    }
    if (action) {
        // Passes the price read at the last refresh, which is the amount shown on the button.
        action(currentMoney);
    }
    if (redPoint && redPoint->activeSelf()) {
        redPoint->setActive(false);
    }
}

} // namespace game
