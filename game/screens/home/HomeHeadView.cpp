#include "game/screens/home/HomeHeadView.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/audio/Nativeutil.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/BattleView.h"
#include "game/screens/home/HomeKit.h"
#include "game/services/SDKManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

// --- coins ---

void MoneyView::Awake() {
    ElementInit();
    ReceiveMessage();
    RefreshUI();
}

void MoneyView::ElementInit() {
    text = HomeKit::Need<engine::Text>(*this, "MoneyView", "Text");
    Button = HomeKit::Need<engine::Button>(*this, "MoneyView", "Button");
    if (Button) {
        Button->addListener([] {
            UIManager::OpenShop(AdsScenes::Money);
            SDKManager::trackAnalyticsEvent(AnalyticsEventId::Add_coin_ads, "buy");
        });
    }
}

void MoneyView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(this, [this] { RefreshUI(); });
}

void MoneyView::RefreshUI() {
    if (text) {
        text->setText(std::to_string(PlayerModel::self ? PlayerModel::self->money : 0));
    }
}

// --- stamina ---

namespace {
constexpr const char* kSpiritPart = "SpiritView";

int spirit() {
    return PlayerModel::self ? PlayerModel::self->spirit : 0;
}

engine::Routine everySecond(SpiritView* view) {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{1.0f};
        view->CheckTime();
    }
}
} // namespace

SpiritView::~SpiritView() {
    StopCoroutine(mClock);
}

void SpiritView::Awake() {
    ElementInit();
    ReceiveMessage();
    RefreshUI();
    InitTime();
}

void SpiritView::ElementInit() {
    text = HomeKit::Need<engine::Text>(*this, kSpiritPart, "Text");
    timeCoutDown = HomeKit::Need<engine::Text>(*this, kSpiritPart, "TimeCountDown");
    mButton = HomeKit::Need<engine::Button>(*this, kSpiritPart, "Button");
    ShowCountDown(false);
    if (mButton) {
        mButton->addListener([] {
            if (spirit() > 3) {
                UIManager::ShowAlert("Full Energy!");
                return;
            }
            OpenStaminaOffer(false);
        });
    }
}

void SpiritView::ReceiveMessage() {
    ReceiveNotificationMessage<LocalMessageType::CC_Spirit_CHNAGE>(this, [this] { Spend(); });
    ReceiveNotificationMessage<LocalMessageType::CC_PLAYER_Spirit_CHANGE>(this, [this] {
        RefreshUI();
        if (spirit() == kFull) {
            // A full bar drops the queue, whatever refilled it.
            PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 0);
            ShowCountDown(false);
        }
    });
}

void SpiritView::RefreshUI() {
    if (text) {
        text->setText(std::to_string(spirit()) + "/4");
    }
}

void SpiritView::ShowCountDown(bool shown) {
    if (timeCoutDown) {
        timeCoutDown->gameObject().setActive(shown);
    }
}

void SpiritView::Spend() {
    if (PlayerModel::self) {
        PlayerModel::self->AddSpirit(-1);
    }
    const int q = PlayerDataModule::GetInt(PlayerDataKey::spiritcount, 0);
    if (q == 0) {
        SetOverTime();
    }
    PlayerDataModule::SetInt(PlayerDataKey::spiritcount, q + 1);
}

void SpiritView::SetOverTime() {
    DueIn(timeD);
    PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 1);
}

void SpiritView::DueIn(int seconds) {
    const DateTime due = DateTimeTool::NowTime() + std::chrono::seconds(seconds);
    PlayerDataModule::SetString(PlayerDataKey::overtime, due.TicksText());
}

double SpiritView::TimeSpanForDateTime() const {
    const std::string& stored = mDueText.Get();
    std::optional<DateTime> due = DateTime::ParseTicks(stored);
    if (!due) {
        // An unreadable due time counts as long past: the queued points come back now.
        engine::logError("SpiritView: the stored refill time \"{}\" is not a tick count; treating it as due.",
                         stored);
        due = DateTime{};
    }
    const TimeSpan left = *due - DateTimeTool::NowTime();
    return static_cast<double>(left.count()) / static_cast<double>(DateTime::kTicksPerSecond);
}

void SpiritView::GrantDue(int queued, double s) {
    ShowCountDown(false);
    const int k = static_cast<int>(std::min(std::floor(std::fabs(s) / timeD), 1.0e6));
    if (PlayerModel::self) {
        PlayerModel::self->AddSpirit(k + 1);
    }
    const int left = std::max(0, queued - k - 1);
    // AddSpirit may have filled the bar and dropped the queue already; a full bar keeps it dropped.
    if (spirit() >= kFull) {
        PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 0);
        return;
    }
    PlayerDataModule::SetInt(PlayerDataKey::spiritcount, left);
    if (left > 0) {
        std::optional<DateTime> due =
            DateTime::ParseTicks(PlayerDataModule::GetString(PlayerDataKey::overtime, "0"));
        const DateTime next = due.value_or(DateTimeTool::NowTime()) + std::chrono::seconds(timeD);
        PlayerDataModule::SetString(PlayerDataKey::overtime, next.TicksText());
    }
}

void SpiritView::CheckTime() {
    const int q = mQueued.Get();
    if (q <= 0) {
        ShowCountDown(false);
        return;
    }
    Tick(q);
}

void SpiritView::Tick(int queued) {
    ShowCountDown(true);
    double s = TimeSpanForDateTime();
    if (s > timeD) {
        // The device clock was set back: the due time lies further away than a whole interval and
        // would keep the point out of reach for as long. It comes back one interval from now.
        engine::logWarning(
            "Stamina: the next point was due {:.0f} s from now, more than the {} s a point takes (the "
            "clock was set back); it comes back in {} s.",
            s, timeD, timeD);
        DueIn(timeD);
        s = timeD;
    }
    if (s <= 0) {
        GrantDue(queued, s);
        return;
    }
    if (timeCoutDown) {
        const auto ms = static_cast<int64_t>(std::floor(s)) * 1000;
        timeCoutDown->setText(
            DateTimeTool::DateTimeToString(DateTimeTool::MillisecondsToDateTime(ms), "mm:ss"));
    }
}

void SpiritView::InitTime() {
    int q = PlayerDataModule::GetInt(PlayerDataKey::spiritcount, 0);
    // Every spent point joins the queue, so fewer points on their way than the bar lacks means the
    // queue was lost (an entry that failed its check reads as empty): without this the bar would
    // never fill again. The missing points queue again behind one due time.
    if (const int missing = kFull - spirit(); missing > 0 && q < missing) {
        engine::logWarning(
            "Stamina: {} point{} missing but only {} on the way; the refill clock queues them again.",
            missing, missing == 1 ? " is" : "s are", q);
        if (q <= 0) {
            SetOverTime();
        }
        q = missing;
        PlayerDataModule::SetInt(PlayerDataKey::spiritcount, q);
    }
    if (q > 0) {
        Tick(q);
    }
    StopCoroutine(mClock);
    mClock = StartCoroutine(everySecond(this));
}

// --- head bar ---

HomeHeadView::HomeHeadView() = default;
HomeHeadView::~HomeHeadView() = default;

void HomeHeadView::Awake() {
    ElementInit();
}

void HomeHeadView::ElementInit() {
    mMoneyView = CreateElementWithGameObject<MoneyView>(HomeKit::Need(*this, "HomeHeadView", "Gold"));
    mSpiritView = CreateElementWithGameObject<SpiritView>(HomeKit::Need(*this, "HomeHeadView", "TiLi"));
    // On a tall phone the bar clears the notch.
    if (Nativeutil::ISIphoneX() && gameObject) {
        if (auto* r = gameObject->getComponent<engine::RectTransform>()) {
            const engine::Vec2 p = r->anchoredPosition();
            r->setAnchoredPosition({p.x, p.y - 40.0f});
        }
    }
}

} // namespace game
