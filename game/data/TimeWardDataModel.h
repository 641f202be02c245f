#pragma once

#include "game/data/PlayerDataModule.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/Module.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

// The timed reward's clock: coins accrue for every whole hour since the accrual start (at most 10
// hours are paid at a time), and a reward can be claimed an hour after the last claim. Both moments
// live in the protected store as local-clock ticks; the model stays idle until the reward has been
// switched on (Player_LiXianOpen, at the first start). It ticks every real second for the whole
// run: it keeps `canTake` up to date, raises the level select's red dot while a reward worth
// kRedPointCoins or more waits, and sends the seconds since the last claim to the reward screen.
class TimeWardDataModel : public DataModule {
public:
    static constexpr double kClaimSeconds = 3600;
    static constexpr int kMaxHours = 10;
    static constexpr int kRedPointCoins = 150;
    static constexpr int64_t kTicksPerHour = 3600 * DateTime::kTicksPerSecond;

    // Reads the stored moments (an old save that has the reward switched on but never started its
    // accrual starts it now) and starts the tick.
    TimeWardDataModel();
    ~TimeWardDataModel() override;
    TimeWardDataModel(const TimeWardDataModel&) = delete;
    TimeWardDataModel& operator=(const TimeWardDataModel&) = delete;

    std::string GetName() const override;
    void SubscribeEvents(EventSystem& eventSystem) override;
    // CC_OPEN_TIMEREWARD: the accrual starts now.
    void HandleEvent(const EventObject& eventObject) override;

    void OpenState();
    // The accrual starts now.
    void SetOverTime();
    // The last claim is now.
    void SetLingQu();
    // A claim of `hour` whole hours: the claim moment becomes now and the accrual start moves on by
    // those hours, so the fraction of an hour carries over and hours beyond the paid ones are lost.
    void SetTime(int hour);

    // Seconds since the last claim.
    double TimeSpanForDateTime() const;
    // Hours since the accrual start, with the fraction.
    double TimeSpanReward() const;

    // One tick.
    void InitTime();
    // Runs the tick every real second in the routine slot Wait_TimeWard.
    void CheckTime();

    // The reward has been switched on.
    static bool IsOpen();
    // The hours paid for `hoursSinceStart`: its whole part, from 0 to kMaxHours.
    static int PaidHours(double hoursSinceStart);
    // What a claim pays now at the player's coins per hour.
    int Reward() const;

    // A reward can be claimed now.
    bool canTake = false;

private:
    // A device clock set back must not leave a stored moment out of reach: neither moment may lie
    // after now, so a moment found in the future is brought back to now. The hours of a clock set
    // forward are bounded by kMaxHours at the claim.
    void KeepMomentsReachable();
    // A stored moment as the tick reads it every second; nothing when the text is not a tick count.
    std::optional<DateTime> StoredMoment(PlayerDataKey key) const;
    // The moment, or now when the stored text is not a tick count (KeepMomentsReachable mends it).
    DateTime MomentOrNow(PlayerDataKey key) const;

    KeptValue<int> m_open{PlayerDataKey::Player_LiXianOpen, 0};
    KeptValue<std::string> m_start{PlayerDataKey::timeward_starttime, "0"};
    KeptValue<std::string> m_claim{PlayerDataKey::timeward_lingqu_time, "0"};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // watched by the tick routine
};

} // namespace game
