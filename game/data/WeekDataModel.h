#pragma once

#include "game/frame/Module.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The weekly pack's state as the store holds it, read afresh by every check.
struct WeekData {
    int32_t day = -1;       // kept for the record; nothing reads it
    bool open = false;      // the pack has been bought
    bool rewardAll = false; // all three gifts have been claimed
};

// The weekly pack: a one-time purchase ("weekly_pack_499") that unlocks three gifts, each claimed
// once, in any order, at any time after the purchase. Its whole state lives in the store: not bought,
// bought, all claimed; there is no way back to an earlier state.
class WeekDataModel : public DataModule {
public:
    static constexpr int kRewardCount = 3;
    // The gifts by reward index: 0 coins, 1 base health, 2 base attack.
    static constexpr std::array<int, kRewardCount> kGifts = {50000, 300, 30};

    WeekData CheckState() const;
    // Records the purchase: the day it was bought (midnight, local) and the pack as open.
    void SetDate();

    // Whether gift `index` (0 to 2) has been claimed, and marking it so.
    static bool RewardClaimed(int index);
    static void SetRewardClaimed(int index);

    std::string GetName() const override;
    // Listens to CC_OPEN_TIMEREWARD, which asks nothing of the pack.
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject&) override {}
};

} // namespace game
