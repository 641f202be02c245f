#include "game/frame/LocalMessageType.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kLocalMessageTypeCount> kNames = {
    "CC_CLOSE_VIEW",
    "CC_REFRESH_Life",
    "EnvironmentDestroy",
    "CC_PlayerArriveBuff",
    "CC_PlayerArriveNav",
    "CC_Start_Game",
    "CC_End_Game",
    "CC_CURRENT_ROBOT",
    "CC_PLAYER_SHOOT",
    "CC_CHNAGE_ROBOT",
    "CC_Show_Tips",
    "CC_Close_Tips",
    "CC_HOME_SWICHT",
    "CC_PLAYERMODEL_CHANGE",
    "CC_PLAYEGOLD_CHANGE",
    "CC_MUSIC_SW",
    "CC_POWER_REDPOINT",
    "CC_POWER_REDPOINT_OK",
    "CC_PLAYER_DONW",
    "CC_Spirit_CHNAGE",
    "CC_PLAYER_Spirit_CHANGE",
    "CC_OPEN_TIMEREWARD",
    "CC_TIME_REWARD_COUTDON",
    "CC_OPEN_TIMEREWARD_VIEW",
    "CC_OPEN_TIMEREWARD_REDPOINT",
    "CC_RewardVideo_Show",
    "CC_RewardVideo_Close",
    "CC_Is_Same_Date",
    "CC_UNLOCK_LEVEL",
    "CC_NEWUSERTIPS",
    "CC_SHOW_HEALTH",
    "CC_BUY_Coin",
    "CC_Week_Reward",
};
} // namespace

std::string_view LocalMessageTypeName(int64_t id) {
    if (id < 0 || id >= kLocalMessageTypeCount) {
        return {};
    }
    return kNames[static_cast<size_t>(id)];
}

} // namespace game
