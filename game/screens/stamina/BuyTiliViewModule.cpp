/*
 * Refills stamina from two sources that meet in Refilled: the buy button, which charges and fills
 * at once, and an advert, whose point arrives later through the reward event. Refilled closes the
 * screen and, when enterGame is set, announces the change and starts the chapter battle. Opening
 * the screen sets both buttons and the stamina bar from the current state.
 */
#include "game/screens/stamina/BuyTiliViewModule.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/level/BattleReports.h"
#include "game/screens/home/BattleView.h"
#include "game/screens/home/HomeKit.h"
#include "game/services/SDKManager.h"

namespace game {

namespace {
constexpr int kAdsScene = static_cast<int>(AdsScenes::Tili);
} // namespace

BuyTiliViewModule::BuyTiliViewModule() = default;
BuyTiliViewModule::~BuyTiliViewModule() = default;

std::string BuyTiliViewModule::GetName() const {
    return std::string(ViewNames::BuyTiliViewModule);
}

void BuyTiliViewModule::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, this);
}

engine::GameObject* BuyTiliViewModule::OnCreate() {
    engine::GameObject* root = ViewTools::InstantiateScreen("buy_tili");
    mGameObject = root;
    if (!root) {
        return nullptr;
    }
    const auto all = ViewTools::CollectAllGameObjects(*root);
    const std::string name = GetName();
    mBuyButton = ViewTools::FindWidget<engine::Button>(all, name, "BuyBtn");
    mCloseButton = ViewTools::FindWidget<engine::Button>(all, name, "CloseBtn");
    lookBtn = ViewTools::FindWidget<engine::Button>(all, name, "Look");
    mStaminaText = ViewTools::FindWidget<engine::Text>(all, name, "Stamina");
    // The widget names count from one: mPips[0] is "Pip1" and mPips[3] is "Pip4".
    for (size_t i = 0; i < mPips.size(); ++i) {
        mPips[i] = ViewTools::FindWidget<engine::Image>(all, name, "Pip" + std::to_string(i + 1));
    }
    if (mBuyButton) {
        mBuyButton->addListener([this] { OnButtonClick(); });
    }
    if (lookBtn) {
        lookBtn->addListener([this] { OnADButtonClick(); });
    }
    if (mCloseButton) {
        mCloseButton->addListener([this] { OnCloseButtonClick(); });
    }
    return root;
}

void BuyTiliViewModule::RefreshStamina() {
    const int spirit = PlayerModel::self ? PlayerModel::self->spirit : 0;
    if (mStaminaText) {
        mStaminaText->setText(std::to_string(spirit) + "/4");
    }
    // With spirit at 3, indices 0 to 2 take the filled colour and index 3 the empty one. A missing
    // player model counts as 0 and empties the whole bar.
    for (size_t i = 0; i < mPips.size(); ++i) {
        if (mPips[i]) {
            mPips[i]->color = engine::Color::fromHex(static_cast<int>(i) < spirit ? 0x3DD6F5u : 0x344054u);
        }
    }
}

void BuyTiliViewModule::OnOpen() {
    const bool ready = SDKManager::IsRewardedVideoReady();
    // Buying is off at full stamina or without a player model. Coins are not looked at here, so a
    // player who is short can still press the button and be led to the shop.
    HomeKit::SetClickable(mBuyButton,
                          PlayerModel::self && PlayerModel::self->spirit < PlayerModel::kMaxSpirit);
    HomeKit::SetClickable(lookBtn, ready);
    RefreshStamina();
    BattleReports::Ads(kAdsScene, ready ? 1 : 2, 0);
}

void BuyTiliViewModule::OnButtonClick() {
    PlayerModel* player = PlayerModel::self;
    if (!player) {
        engine::logError(
            "BuyTiliViewModule: there is no player model to fill; build the scene with its player "
            "model.");
        return;
    }
    // Exactly kPrice coins are enough. A player with fewer is sent to the shop before anything is
    // charged or added.
    if (player->money < kPrice) {
        UIManager::CloseView(ViewNames::BuyTiliViewModule);
        UIManager::OpenShop(AdsScenes::shopTili);
        return;
    }
    player->AddMoney(-kPrice, 2, MoneyEnum::Spirit);
    // Asks for the full maximum rather than the missing points, so with 1 point left it still
    // passes kMaxSpirit.
    player->AddSpirit(PlayerModel::kMaxSpirit);
    Refilled();
}

void BuyTiliViewModule::OnADButtonClick() {
    // Readiness is asked again because it may have changed since OnOpen set the button. No point
    // is given here; that waits for HandleEvent.
    if (SDKManager::IsRewardedVideoReady()) {
        SDKManager::ShowRewardedVideoAd(AdsScenes::Tili);
    }
}

void BuyTiliViewModule::HandleEvent(const EventObject& eventObject) {
    if (!eventObject.Is(LocalMessageType::CC_RewardVideo_Close)) {
        return;
    }
    // Adverts of other screens raise the same event, so the placement decides whether this one
    // earns stamina.
    const AdsScenes* scenes = eventObject.Payload<LocalMessageType::CC_RewardVideo_Close>();
    // Only the open screen pays: the advert covers it until it closes.
    if (!scenes || *scenes != AdsScenes::Tili ||
        !Singleton<ViewModuleManager>::GetSingleton().IsOpened(GetName())) {
        return;
    }
    if (PlayerModel::self) {
        PlayerModel::self->AddSpirit(1);
    }
    Refilled();
}

void BuyTiliViewModule::Refilled() {
    // Closing comes before the enterGame check, so a refill opened from the stamina display ends
    // here with the screen gone.
    UIManager::CloseView(ViewNames::BuyTiliViewModule);
    if (!enterGame) {
        return;
    }
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_Spirit_CHNAGE>(this);
    }
    StartChapterBattle();
}

// Leaves without a refill, so no battle starts even when enterGame is set.
void BuyTiliViewModule::OnCloseButtonClick() {
    UIManager::CloseView(ViewNames::BuyTiliViewModule);
}

} // namespace game
