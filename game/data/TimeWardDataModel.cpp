/*
 * Runs the timed reward from two stored moments, the accrual start and the last claim. The
 * constructor starts a routine that calls InitTime about once a second; each tick mends unusable
 * moments, then derives canTake from the time since the claim and sends that time out as an event.
 * The accrual start decides how much a claim is worth, the claim moment only when it may be taken.
 * CC_OPEN_TIMEREWARD sets both to now.
 */
#include "game/data/TimeWardDataModel.h"

#include "engine/core/Log.h"
#include "engine/routines/Routine.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

void storeMoment(PlayerDataKey key, DateTime moment) {
    PlayerDataModule::SetString(key, moment.TicksText());
}

double seconds(TimeSpan span) {
    return static_cast<double>(span.count()) / static_cast<double>(DateTime::kTicksPerSecond);
}

// The routine can outlast the model, so it watches the model's shared token through a weak pointer
// and tests it after each wait, before the raw pointer is used.
engine::Routine everySecond(TimeWardDataModel* model, std::weak_ptr<bool> alive) {
    for (;;) {
        co_await engine::WaitForSecondsRealtime{1.0f};
        if (alive.expired()) {
            co_return; // the application was released under a scene that lives on
        }
        model->InitTime();
    }
}

} // namespace

// Moments are mended before the claim test reads them, and canTake is set here because the first
// tick comes only after a second's wait.
TimeWardDataModel::TimeWardDataModel() {
    if (IsOpen()) {
        KeepMomentsReachable();
        canTake = TimeSpanForDateTime() >= kClaimSeconds;
    }
    CheckTime();
}

TimeWardDataModel::~TimeWardDataModel() = default;

std::optional<DateTime> TimeWardDataModel::StoredMoment(PlayerDataKey key) const {
    // Any key other than timeward_starttime reads the claim moment.
    return DateTime::ParseTicks((key == PlayerDataKey::timeward_starttime ? m_start : m_claim).Get());
}

DateTime TimeWardDataModel::MomentOrNow(PlayerDataKey key) const {
    return StoredMoment(key).value_or(DateTimeTool::NowTime());
}

std::string TimeWardDataModel::GetName() const {
    return std::string(DataNames::TimeWardDataModel);
}

void TimeWardDataModel::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_OPEN_TIMEREWARD, this);
}

void TimeWardDataModel::HandleEvent(const EventObject& eventObject) {
    if (eventObject.Is(LocalMessageType::CC_OPEN_TIMEREWARD)) {
        OpenState();
    }
}

// SetTime(0) leaves the start where SetOverTime put it and stamps the claim, so the first reward
// is a full hour away.
void TimeWardDataModel::OpenState() {
    SetOverTime();
    SetTime(0);
}

void TimeWardDataModel::SetOverTime() {
    storeMoment(PlayerDataKey::timeward_starttime, DateTimeTool::NowTime());
}

void TimeWardDataModel::SetLingQu() {
    storeMoment(PlayerDataKey::timeward_lingqu_time, DateTimeTool::NowTime());
    // The hour after this claim starts now; the next tick would find the same.
    canTake = false;
}

// Moving the start by whole hours keeps the remainder: with a start of 10:00 and a claim of 3
// hours at 13:40, the new start is 13:00 and 40 minutes already count towards the next hour.
void TimeWardDataModel::SetTime(int hour) {
    SetLingQu();
    const DateTime start = MomentOrNow(PlayerDataKey::timeward_starttime);
    storeMoment(PlayerDataKey::timeward_starttime,
                start + TimeSpan(static_cast<int64_t>(hour) * kTicksPerHour));
}

// An unreadable claim moment counts as now, which gives about zero seconds and so no early claim.
double TimeWardDataModel::TimeSpanForDateTime() const {
    return seconds(DateTimeTool::NowTime() - MomentOrNow(PlayerDataKey::timeward_lingqu_time));
}

double TimeWardDataModel::TimeSpanReward() const {
    return seconds(DateTimeTool::NowTime() - MomentOrNow(PlayerDataKey::timeward_starttime)) / 3600.0;
}

bool TimeWardDataModel::IsOpen() {
    return PlayerDataModule::GetInt(PlayerDataKey::Player_LiXianOpen, 0) == 1;
}

int TimeWardDataModel::PaidHours(double hoursSinceStart) {
    // The negated test also sends NaN to 0, which a plain "<= 0" would let through to the cast.
    if (!(hoursSinceStart > 0)) {
        return 0;
    }
    // The cap is applied before the cast, so a huge span cannot overflow the int: 2.7 hours pay 2,
    // 13.5 pay 10.
    return static_cast<int>(std::min(std::trunc(hoursSinceStart), static_cast<double>(kMaxHours)));
}

int TimeWardDataModel::Reward() const {
    const int perHour = PlayerModel::self ? PlayerModel::self->lixianGold : 0;
    return PaidHours(TimeSpanReward()) * perHour;
}

void TimeWardDataModel::KeepMomentsReachable() {
    const DateTime now = DateTimeTool::NowTime();
    const std::optional<DateTime> start = StoredMoment(PlayerDataKey::timeward_starttime);
    // Zero ticks is what a start that was never written reads as, so it is handled like an
    // unreadable one.
    if (!start || start->Ticks == 0) {
        // Switched on by a game that had nothing listening for the switch (or the moment was lost),
        // or on the first start before the switch's own message arrives: the accrual starts now
        // instead of never. Nothing a player needs to hear about.
        engine::logDebug("Timed reward: switched on but its accrual never started; it starts now.");
        OpenState();
        // OpenState has just rewritten both moments, so the checks below have nothing left to
        // mend.
        return;
    }
    // A claim of zero ticks passes this check: it lies far in the past, so the reward can be taken
    // at once.
    const std::optional<DateTime> claim = StoredMoment(PlayerDataKey::timeward_lingqu_time);
    if (!claim || *claim > now) {
        engine::logWarning(
            "Timed reward: the last claim lies after now on the device clock (the clock was set "
            "back); the next reward can be taken an hour from now.");
        SetLingQu();
    }
    if (*start > now) {
        engine::logWarning(
            "Timed reward: the accrual start lies after now on the device clock (the clock was set "
            "back); the reward accrues from now.");
        storeMoment(PlayerDataKey::timeward_starttime, now);
    }
}

// While the switch is off a tick does nothing at all, not even the countdown event.
void TimeWardDataModel::InitTime() {
    if (m_open.Get() != 1) {
        return;
    }
    KeepMomentsReachable();
    const double s = TimeSpanForDateTime();
    if (s >= kClaimSeconds) {
        canTake = true;
        // The red dot asks for more than canTake does: at 50 coins an hour, 2 hours give 100 and
        // can be claimed quietly, while 3 hours give 150 and post the notice. It is posted again
        // on every tick while this holds.
        if (Reward() >= kRedPointCoins && NotificationCenter::self) {
            NotificationCenter::self->Post<LocalMessageType::CC_OPEN_TIMEREWARD_REDPOINT>(true, this);
        }
    } else {
        canTake = false;
    }
    Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_TIME_REWARD_COUTDON>(s);
}

// The slot is cleared first, so calling this again replaces the running tick instead of adding a
// second one.
void TimeWardDataModel::CheckTime() {
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_TimeWard);
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_TimeWard, everySecond(this, m_alive));
}

} // namespace game
