/*
 * Keeps the weekly pack's progress in the store alone, as one open flag, one purchase day and one
 * claimed flag per gift. The object caches nothing, so CheckState rebuilds its answer from the
 * store on each call.
 */
#include "game/data/WeekDataModel.h"

#include "game/data/PlayerDataModule.h"
#include "game/frame/DataNames.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/EventSystem.h"

namespace game {

std::string WeekDataModel::GetName() const {
    return std::string(DataNames::WeekDataModel);
}

void WeekDataModel::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_OPEN_TIMEREWARD, this);
}

bool WeekDataModel::RewardClaimed(int index) {
    // The index becomes part of the key, so each gift has its own entry and an absent one reads as
    // unclaimed.
    return PlayerDataModule::GetInt(ToString(PlayerDataKey::Player_Week_Reward_, index), 0) == 1;
}

void WeekDataModel::SetRewardClaimed(int index) {
    PlayerDataModule::SetInt(ToString(PlayerDataKey::Player_Week_Reward_, index), 1);
}

WeekData WeekDataModel::CheckState() const {
    WeekData data;
    data.open = PlayerDataModule::GetInt(PlayerDataKey::Player_WeekOpen, 0) != 0;
    int claimed = 0;
    for (int i = 0; i < kRewardCount; ++i) {
        claimed += RewardClaimed(i) ? 1 : 0;
    }
    // This looks at the gifts alone, whether or not the pack is open.
    data.rewardAll = claimed == kRewardCount;
    return data;
}

void WeekDataModel::SetDate() {
    const DateTime now = DateTimeTool::NowTime();
    // Taking off the remainder of a day drops the time: 14:30 becomes 00:00 of the same day.
    const DateTime midnight = DateTime::FromTicks(now.Ticks - now.Ticks % DateTime::kTicksPerDay);
    PlayerDataModule::SetString(PlayerDataKey::Player_WeekStartTime, midnight.TicksText());
    PlayerDataModule::SetInt(PlayerDataKey::Player_WeekOpen, 1);
}

} // namespace game
