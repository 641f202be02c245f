/*
 * Shows the claimable coins or the remaining wait, and pays a claim out. Opening the screen and
 * each count-down event reach SetData, which sets the dial and passes a text to RefreshUI;
 * RefreshUI works out the amount and stores it in currenGold and hours. The buttons and the
 * finished advert pay from those stored values through Claim, so a refresh has to come before a
 * claim. Claim then restarts the model's clock and refreshes the widgets from it.
 */
#include "game/screens/timereward/TimerewardViewModule.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/data/TimeWardDataModel.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/level/BattleReports.h"
#include "game/screens/home/HomeKit.h"
#include "game/services/SDKManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kAdsScene = static_cast<int>(AdsScenes::DouableTimeReward);

// Looked up afresh at each use and null when the model is not registered, so callers test the
// result first.
TimeWardDataModel* model() {
    return Singleton<DataModuleManager>::GetSingleton().GetDataModule<TimeWardDataModel>(
        DataNames::TimeWardDataModel);
}

// "mm:ss" of the whole seconds left; the hour just begun shows as 59:59, not as 00:00.
std::string countDown(double secondsLeft) {
    // The floor drops the started second and the clamp keeps the text within 00:00 to 59:59: 125.9
    // seconds left becomes 125 and reads 02:05, a full 3600 becomes 3599, and a negative remainder
    // becomes 0.
    const auto whole = static_cast<int64_t>(std::clamp(std::floor(secondsLeft), 0.0, 3599.0));
    return DateTimeTool::DateTimeToString(DateTimeTool::MillisecondsToDateTime(whole * 1000), "mm:ss");
}

// Passes over a null button, so a layout that lacks one does not stop the rest of the refresh.
void show(engine::Button* b, bool shown) {
    if (b) {
        b->gameObject().setActive(shown);
    }
}

void setText(engine::Text* t, const std::string& text) {
    if (t) {
        t->setText(text);
    }
}

} // namespace

TimerewardViewModule::TimerewardViewModule() = default;
TimerewardViewModule::~TimerewardViewModule() = default;

std::string TimerewardViewModule::GetName() const {
    return std::string(ViewNames::TimerewardViewModule);
}

// The open request has to arrive while the screen is closed, so the subscriptions do not depend on
// OnOpen. The other two events can therefore arrive while it is closed too, and HandleEvent checks
// IsOpen for them.
void TimerewardViewModule::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_TIME_REWARD_COUTDON, this);
    eventSystem.SubscribeEvent(LocalMessageType::CC_OPEN_TIMEREWARD_VIEW, this);
    eventSystem.SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, this);
}

engine::GameObject* TimerewardViewModule::OnCreate() {
    engine::GameObject* root = ViewTools::InstantiateScreen("Time_Reward_UI");
    mGameObject = root;
    if (!root) {
        return nullptr;
    }
    const auto all = ViewTools::CollectAllGameObjects(*root);
    const std::string name = GetName();
    getBtn = ViewTools::FindWidget<engine::Button>(all, name, "Get");
    doubleBtn = ViewTools::FindWidget<engine::Button>(all, name, "Double");
    noBtn = ViewTools::FindWidget<engine::Button>(all, name, "NoThanks");
    mCloseButton = ViewTools::FindWidget<engine::Button>(all, name, "CloseBtn");
    lingquMoney = ViewTools::FindWidget<engine::Text>(all, name, "lingquMoney");
    timeText = ViewTools::FindWidget<engine::Text>(all, name, "timeText");
    Money_Time = ViewTools::FindWidget<engine::Text>(all, name, "Money_Time");
    levelText = ViewTools::FindWidget<engine::Text>(all, name, "levelText");
    mHourRing = ViewTools::FindWidget<engine::Image>(all, name, "HourRing");
    if (getBtn) {
        getBtn->addListener([this] { OnButtonClick(); });
    }
    // Shares the handler of "Get", since both pay the single amount. The listeners capture this
    // module, which therefore has to outlive the buttons.
    if (noBtn) {
        noBtn->addListener([this] { OnButtonClick(); });
    }
    if (doubleBtn) {
        doubleBtn->addListener([this] { OnDoubleClick(); });
    }
    if (mCloseButton) {
        mCloseButton->addListener([this] { OnCloseButtonClick(); });
    }
    return root;
}

bool TimerewardViewModule::IsOpen() const {
    return Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::TimerewardViewModule);
}

void TimerewardViewModule::OnOpen() {
    TimeWardDataModel* clock = model();
    if (!clock) {
        engine::logError(
            "TimerewardViewModule: no timed reward model is registered; register TimeWardDataModel at "
            "start-up.");
        return;
    }
    // Filled at once from the model instead of waiting for the next count-down event, so
    // currenGold and hours are set before a button can be pressed.
    SetData(clock->canTake, clock->TimeSpanForDateTime());
    BattleReports::Ads(kAdsScene, SDKManager::IsRewardedVideoReady() ? 1 : 2, 0);
}

void TimerewardViewModule::SetData(bool b, double st) {
    // The dial shows the elapsed share of the wait: a quarter of kClaimSeconds gives 0.25. A
    // claimable reward shows it full, however long ago the wait ended.
    if (mHourRing) {
        mHourRing->setFillAmount(b ? 1.0f : static_cast<float>(st / TimeWardDataModel::kClaimSeconds));
    }
    RefreshUI(b, b ? std::string() : countDown(TimeWardDataModel::kClaimSeconds - st));
}

void TimerewardViewModule::RefreshUI(bool canTake, const std::string& str) {
    const TimeWardDataModel* clock = model();
    const double accrued = clock ? clock->TimeSpanReward() : 0.0;
    // Whole hours only, kept for SetTime when the reward is claimed: 2.7 accrued gives 2. The
    // clamp turns a negative span into 0 and keeps the conversion to int in range.
    hours = static_cast<int>(std::clamp(std::trunc(accrued), 0.0, 1.0e6));
    const int perHour = PlayerModel::self ? PlayerModel::self->lixianGold : 0;
    // Paid from the accrued value through PaidHours, not from the truncated hours above. Without a
    // player model the rate is 0, and so is the reward.
    currenGold = perHour * TimeWardDataModel::PaidHours(accrued);
    setText(levelText, fmt::format("LV.{}", PlayerModel::self ? PlayerModel::self->skilllixianGold : 0));
    if (canTake) {
        setText(timeText, "Get");
        HomeKit::SetClickable(getBtn, true);
        // "Double" takes the place of "Get" when a video is ready. With doubleValue at its default
        // 0, 120 coins and a ready video show "Double" and "NoThanks", 120 coins without a video
        // show "Get" and "NoThanks", and 0 coins show "Get" alone.
        const bool offerDouble = currenGold > doubleValue && SDKManager::IsRewardedVideoReady();
        show(doubleBtn, offerDouble);
        show(getBtn, !offerDouble);
    } else {
        show(getBtn, true);
        // "Get" stays visible as the carrier of the waiting state but takes no clicks; the
        // claimable branch makes it clickable again.
        HomeKit::SetClickable(getBtn, false);
        show(doubleBtn, false);
        show(mCloseButton, true);
        setText(timeText, str);
    }
    // The single reward beside the advert. It pays like "Get", so it is there only while a reward can
    // be claimed: offered in the waiting hour it would pay out before the hour is up.
    show(noBtn, canTake && currenGold > doubleValue);
    setText(lingquMoney, fmt::format("+{0}", currenGold));
    setText(Money_Time, fmt::format("{0}/h", perHour));
}

void TimerewardViewModule::RefreshData(const EventObject& eventObject) {
    const double* st = eventObject.Payload<LocalMessageType::CC_TIME_REWARD_COUTDON>();
    const TimeWardDataModel* clock = model();
    // The elapsed seconds come from the event, while whether a claim is due comes from the model.
    // An event without its payload leaves the screen as it is.
    if (st && clock) {
        SetData(clock->canTake, *st);
    }
}

void TimerewardViewModule::HandleEvent(const EventObject& eventObject) {
    if (eventObject.Is(LocalMessageType::CC_TIME_REWARD_COUTDON)) {
        if (IsOpen()) {
            RefreshData(eventObject);
        }
    } else if (eventObject.Is(LocalMessageType::CC_OPEN_TIMEREWARD_VIEW)) {
        UIManager::OpenView(ViewNames::TimerewardViewModule, true);
    } else if (eventObject.Is(LocalMessageType::CC_RewardVideo_Close)) {
        const AdsScenes* scenes = eventObject.Payload<LocalMessageType::CC_RewardVideo_Close>();
        // Only the open screen pays: the advert covers it until it closes.
        if (scenes && *scenes == AdsScenes::DouableTimeReward && IsOpen()) {
            DoubleRewardAdBlock();
        }
    }
}

void TimerewardViewModule::OnButtonClick() {
    BattleReports::Ads(kAdsScene, 5, 0);
    Claim(currenGold);
}

void TimerewardViewModule::OnDoubleClick() {
    // Asked again because the button reflects the last refresh, and the video or the connection
    // may have gone since. Nothing is paid here: the reward follows when CC_RewardVideo_Close
    // comes back.
    if (SDKManager::IsRewardedVideoReady()) {
        SDKManager::ShowRewardedVideoAd(AdsScenes::DouableTimeReward);
    }
}

void TimerewardViewModule::DoubleRewardAdBlock() {
    Claim(2 * currenGold);
}

// The amount arrives by value, so the refresh at the end, which recomputes currenGold, cannot
// change what is paid or announced.
void TimerewardViewModule::Claim(int coins) {
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_OPEN_TIMEREWARD_REDPOINT>(false, this);
    }
    if (PlayerModel::self) {
        PlayerModel::self->AddMoney(coins, 4, MoneyEnum::LixianReward);
    }
    UIManager::ShowAlert(fmt::format("Add {0} Coins!", coins));
    UIManager::CloseView(ViewNames::TimerewardViewModule);
    TimeWardDataModel* clock = model();
    if (!clock) {
        return;
    }
    // SetTime has to read hours before SetData runs, because RefreshUI overwrites it with the
    // value for the restarted clock.
    clock->SetTime(hours);
    SetData(clock->canTake, clock->TimeSpanForDateTime());
}

void TimerewardViewModule::OnCloseButtonClick() {
    UIManager::CloseView(ViewNames::TimerewardViewModule);
}

} // namespace game
