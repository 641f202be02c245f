/*
 * Runs the shop page: free coins for watching adverts, a weekly pack and three coin packs. For the
 * free coins, a press on the button uses up one of the day's views and asks for an advert, and the
 * message sent when the advert closes leads to payOut, which credits the coins and may send the
 * player back to the page they came from. When no advert is ready, a coroutine polls until one is.
 * The remaining views, the bonus steps and the displayed prices live in PlayerDataModule, so the
 * labels are redrawn from there instead of from copies in the view.
 */
#include "game/screens/home/ShopView.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/battle/GameManger.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/Singleton.h"
#include "game/frame/TallyManager.h"
#include "game/frame/UIManager.h"
#include "game/frame/Utils.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/home/WeekView.h"
#include "game/services/PurchaseManager.h"
#include "game/services/SDKManager.h"
#include "game/tables/LocalModelManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace game {

namespace {

constexpr const char* kPart = "ShopView";
constexpr const char* kList = "bg/Scroll View/Viewport/Content/";
constexpr float kCardGap = 24.0f;
constexpr int kFreeCoinsFontSize = 30;

std::string listPath(const char* path) {
    return std::string(kList) + path;
}

int skillPoint() {
    return PlayerModel::self ? PlayerModel::self->SkillPoint : 0;
}

// Counts down with each advert asked for and is set back to kFreeAdverts by the new-day message.
int freeAdvertsLeft() {
    return PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_5, ShopView::kFreeAdverts);
}

// Counts up with each payout to a fixed cap. Unlike the daily count, a new day does not reset it.
int advertsPaid() {
    return PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_Add, 0);
}

// Coins the next free-coin advert pays.
int advertCoins() {
    return UpgradePrices::FreeCoinAdvert(skillPoint(), advertsPaid()).value_or(0);
}

bool advertReady() {
    return GameManger::hasInternet() && SDKManager::IsRewardedVideoReady();
}

void track(const char* label) {
    SDKManager::trackAnalyticsEvent(AnalyticsEventId::Add_coin_ads, label);
}

// The shop's advert placements: one per screen that sends the player here.
bool shopPlacement(AdsScenes scene) {
    switch (scene) {
    case AdsScenes::Power:
    case AdsScenes::Money:
    case AdsScenes::GunAdd:
    case AdsScenes::Bulletproof:
    case AdsScenes::shopTili:
        return true;
    default:
        return false;
    }
}

// "+" and the coins of a pack ("+150,000").
std::string packAmount(int productRow) {
    const Product_neigou* row =
        Singleton<LocalModelManager>::GetSingleton().GetProduct_neigouModelInstance().GetElementById(
            productRow);
    // A missing row yields an empty text, so the pack's amount label goes blank but the page still
    // works.
    if (!row) {
        engine::logError("ShopView: the product table has no row {}, which names a coin pack of the shop; "
                         "add it to Product_neigou.",
                         productRow);
        return {};
    }
    return "+" + Utils::GetNumber(std::to_string(row->count));
}

} // namespace

ShopView::ShopView() = default;
ShopView::~ShopView() = default;

void ShopView::Awake() {
    ElementInit();
    ReceiveMessage();
}

void ShopView::ElementInit() {
    rt = gameObject ? gameObject->getComponent<engine::RectTransform>() : nullptr;
    if (rt) {
        rt->setSizeDelta({HomeKit::RootWidth(), rt->sizeDelta().y});
    }
    mContent = HomeKit::Need<engine::RectTransform>(*this, kPart, "bg/Scroll View/Viewport/Content");
    mBuyButton = HomeKit::Need<engine::Button>(*this, kPart, listPath("Bg1/Video_bg/Free_button"));
    mText = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg1/Video_bg/Free_button/Free_text"));
    m300Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg1/Video_bg/jinbi/+300"));
    if (mBuyButton) {
        mBuyButton->addListener([this] { OnButtonClick(); });
    }
    mWeekView = CreateElementWithGameObject<WeekView>(HomeKit::Need(*this, kPart, listPath("Bg2")));
    // The list is laid out again after the weekly card refreshes, because the positions depend on
    // which cards are active and how tall they are.
    mWeekView->onRefreshed = [this] { layoutList(); };
    mWeekPrice = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg2/Button/Text"));

    // The numbers in these object and member names are not the amounts sold: the 1000 button sells
    // the 5000-coin pack, the 10000 button the 50000-coin pack and the 20000 button the
    // 150000-coin pack. Check the tables below before rewiring anything by name.
    m1000Button = HomeKit::Need<engine::Button>(*this, kPart, listPath("Bg3/coin_1000/1000_btn"));
    m10000Button = HomeKit::Need<engine::Button>(*this, kPart, listPath("Bg3/coin_10000/10000_btn"));
    m20000Button = HomeKit::Need<engine::Button>(*this, kPart, listPath("Bg3/coin_20000/20000_btn"));
    m1000Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg3/coin_1000/1000_btn/1000_text"));
    m10000Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg3/coin_10000/10000_btn/10000_text"));
    m20000Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg3/coin_20000/20000_btn/20000_text"));
    m5000Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg3/coin_1000/+1000"));
    m50000Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg3/coin_10000/+1000"));
    m150000Text = HomeKit::Need<engine::Text>(*this, kPart, listPath("Bg3/coin_20000/+1000"));
    const std::pair<engine::Text*, int> amounts[] = {{m5000Text, 5}, {m50000Text, 6}, {m150000Text, 7}};
    for (const auto& [text, row] : amounts) {
        if (text) {
            text->setText(packAmount(row));
        }
    }
    const std::pair<engine::Button*, const char*> packs[] = {
        {m1000Button, PurchaseManager::Product_5000Coins},
        {m10000Button, PurchaseManager::Product_50000Coins},
        {m20000Button, PurchaseManager::Product_150000Coins}};
    for (const auto& [button, product] : packs) {
        if (button) {
            // The product id is copied into the listener because the packs array is gone by the
            // time the button is pressed.
            button->addListener([this, id = product] { buy(id); });
        }
    }
    showPrices();
    layoutList();
}

void ShopView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_RewardVideo_Close>(this, [this](AdsScenes scene) {
        // The payout does not depend on the page being current: the way back may already have left it.
        if (shopPlacement(scene)) {
            payOut(scene);
        }
    });
    ReceiveNotificationMessage<LocalMessageType::CC_Is_Same_Date>(this, [this] {
        // A new day gives the free adverts back; the bonus of the adverts already
        // paid stays.
        PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_5, kFreeAdverts);
        refreshCount();
    });
    // Takes down the loading view that buy() put up.
    ReceiveNotificationMessage<LocalMessageType::CC_BUY_Coin>(
        this, [] { UIManager::CloseView(ViewNames::LoadingViewModule); });
}

// With an advert ready, the button shows the views left. Without one, it shows "Preparing" and
// polling starts, but only if a view is left to spend; otherwise it shows "Tomorrow." at once.
void ShopView::ViewEnter() {
    const int source = static_cast<int>(mShopViewSource);
    if (advertReady()) {
        refreshCount();
        SDKManager::ReportAds(source, 1);
    } else {
        if (freeAdvertsLeft() > 0) {
            showPreparing();
            track("ad_not_PV");
            refreshAds();
        } else {
            // No free advert is left today, ready or not: nothing is worth waiting for.
            refreshCount();
        }
        SDKManager::ReportAds(source, 2);
    }
    TallyManager::Report(TallyManager::voltarro_page, fmt::format("scenes={0}&action={1}", 3, 1));
    showPrices();
}

void ShopView::ViewExit() {
    // Stops the polling, which would otherwise go on redrawing and reporting for a page the player
    // has left.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads);
    // The source holds for one visit. Unless it is set again, the next visit counts as Money, for
    // which CheckUIViewBlock leads nowhere.
    mShopViewSource = AdsScenes::Money;
    if (mWeekView) {
        mWeekView->Refresh();
    }
}

void ShopView::setFreeText(const std::string& text) {
    if (mText) {
        mText->setText(text);
        mText->fontSize = kFreeCoinsFontSize;
    }
}

// Draws the button from the stored count alone: 3 views left gives "Free(3/5)" and a clickable
// button, 0 gives "Tomorrow." and a dead one. It does not ask whether an advert is ready, which is
// why OnButtonClick checks again. Each call also sends a tracking event, so extra calls change the
// statistics.
void ShopView::refreshCount() {
    const int left = freeAdvertsLeft();
    const bool any = left > 0;
    setFreeText(any ? fmt::format("Free({0}/5)", left) : "Tomorrow.");
    if (mBuyButton) {
        HomeKit::SetClickable(mBuyButton, any);
    }
    track(any ? "ad_PV" : "ad_Tomorrow");
    if (m300Text) {
        m300Text->setText(fmt::format("+ {0}", advertCoins()));
    }
}

void ShopView::showPreparing() {
    setFreeText("Preparing");
    if (mBuyButton) {
        HomeKit::SetClickable(mBuyButton, false);
    }
}

void ShopView::refreshAds() {
    // Removing the earlier routine first keeps a second polling loop from running beside it.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads);
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_Shop_Refresh_Ads, retryRoutine());
}

engine::Routine ShopView::retryRoutine() {
    for (;;) {
        // The wait comes before the first check, since the callers have just found no advert
        // ready.
        co_await engine::WaitForSeconds{kRetrySeconds};
        // A battle started from a screen over the shop closes the home screen without leaving the page.
        if (!Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::HomeViewModel)) {
            co_return;
        }
        if (advertReady()) {
            // Reports the advert as ready for a visit that ViewEnter may have reported as not
            // ready.
            SDKManager::ReportAds(static_cast<int>(mShopViewSource), 1);
            refreshCount();
            co_return;
        }
    }
}

void ShopView::OnButtonClick() {
    track("ad_click_PV");
    const int left = freeAdvertsLeft();
    if (left <= 0) {
        return;
    }
    if (!advertReady()) {
        // The advert went away since the button lit up: wait for the next rather than spend a view on
        // an advert that cannot show.
        showPreparing();
        refreshAds();
        return;
    }
    // The view counts when the advert is asked for, watched to its end or not.
    PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_5, left - 1);
    // Redrawn before the advert opens, so the button already shows the lower count: with 1 view
    // left it turns to "Tomorrow." and cannot be pressed again.
    refreshCount();
    SDKManager::ShowRewardedVideoAd(mShopViewSource);
}

// Takes the scene from the message instead of mShopViewSource, which ViewExit may have set back to
// Money by now.
void ShopView::payOut(AdsScenes scene) {
    track("ad_show_PV");
    const int paid = advertsPaid();
    // Read before the paid count goes up, so the player gets the amount that was on the label. The
    // refreshCount at the end then shows what the next advert pays.
    const int amount = advertCoins();
    if (PlayerModel::self) {
        PlayerModel::self->AddMoney(amount, 3, MoneyEnum::Ads);
    } else {
        engine::logError(
            "ShopView: no player model to credit the {} coins of a free-coin advert to; build the "
            "scene with its player model.",
            amount);
    }
    UIManager::ShowAlert(fmt::format("Add {0} Coins!", amount));
    // Must follow AddMoney, because the check compares the player's money, new coins included,
    // with the price.
    CheckUIViewBlock(scene);
    PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_Add,
                             std::min(paid + 1, UpgradePrices::kFreeCoinBonusSteps));
    refreshCount();
}

// Takes the player back to the upgrade they were short of coins for, once they can afford it. Each
// handled scene looks up the price of its next level and the page that sells it; other scenes
// return early and leave the player in the shop.
void ShopView::CheckUIViewBlock(AdsScenes scene) {
    if (!PlayerModel::self) {
        return;
    }
    std::optional<int> price;
    int page = HomeViewModel::kPowerPage;
    switch (scene) {
    case AdsScenes::Bulletproof: {
        const int level = PlayerDataModule::GetInt(PlayerDataKey::Player_Bulletproof_Level, 1);
        if (const auto next = UpgradePrices::NextArmourLevel(level)) {
            price = next->coin;
        }
        page = HomeViewModel::kWeaponPage;
        break;
    }
    case AdsScenes::GunAdd: {
        // The gun in use, whichever gun the weapons page happens to show.
        const int gun = PlayerModel::self->currentGunID;
        const int level = PlayerDataModule::GetInt(ToString(PlayerDataKey::Player_Gun_Level_, gun), 1);
        if (const auto next = UpgradePrices::NextGunLevel(level)) {
            price = next->coin;
        }
        page = HomeViewModel::kWeaponPage;
        break;
    }
    case AdsScenes::Power:
        price = UpgradePrices::NextSkill(PlayerModel::self->SkillPoint);
        page = HomeViewModel::kPowerPage;
        break;
    default:
        return;
    }
    // A fully upgraded card has no price, so there is nothing to go back for.
    if (!price || PlayerModel::self->money < *price) {
        return;
    }
    if (auto* home = Singleton<ViewModuleManager>::GetSingleton().GetViewModule<HomeViewModel>(
            ViewNames::HomeViewModel)) {
        home->InitView(page);
    }
}

void ShopView::buy(const char* productId) {
    // Checked before the loading view opens, since without a service no purchase would follow to
    // close it again.
    if (!PurchaseManager::self) {
        engine::logError("ShopView: no purchase service to buy '{}' with; build the scene with it.",
                         productId);
        return;
    }
    // Opened before the purchase starts, so that even an immediate answer finds the view there to
    // close.
    UIManager::OpenView(ViewNames::LoadingViewModule, true);
    PurchaseManager::self->BuyProduct(productId);
}

// Shows the price text stored under each product id, or the built-in default if there is none. It
// runs again on every ViewEnter, so a price stored in the meantime appears on the next visit.
void ShopView::showPrices() {
    const std::pair<engine::Text*, std::pair<const char*, const char*>> prices[] = {
        {m1000Text, {PurchaseManager::Product_5000Coins, kDefault5000Price}},
        {m10000Text, {PurchaseManager::Product_50000Coins, kDefault50000Price}},
        {m20000Text, {PurchaseManager::Product_150000Coins, kDefault150000Price}},
        {mWeekPrice, {PurchaseManager::weekly_pack_499, kDefaultWeeklyPrice}}};
    for (const auto& [text, price] : prices) {
        if (text) {
            text->setText(PlayerDataModule::GetString(price.first, price.second));
        }
    }
}

void ShopView::layoutList() {
    if (!mContent) {
        return;
    }
    // Stacks the active cards downwards with a gap before, between and after them. Two cards 200
    // and 300 high land at -24 and -248, and the content becomes 572 high: 24 + 200 + 24 + 300 +
    // 24.
    float y = kCardGap;
    engine::Transform& list = mContent->transform();
    for (int i = 0; i < list.childCount(); ++i) {
        engine::GameObject& card = list.child(i)->gameObject();
        auto* r = card.getComponent<engine::RectTransform>();
        // An inactive card takes neither height nor gap, so the cards below it move up.
        if (!card.activeSelf() || !r) {
            continue;
        }
        r->setAnchoredPosition({r->anchoredPosition().x, -y});
        y += r->sizeDelta().y + kCardGap;
    }
    // The content takes the full stacked height so that it covers the last card and the gap under
    // it.
    mContent->setSizeDelta({mContent->sizeDelta().x, y});
}

} // namespace game
