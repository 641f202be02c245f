#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The ids shared by the message hub and the event dispatcher. Values are fixed: saved reports and
// every sender and observer agree on them.
enum class LocalMessageType : int {
    CC_CLOSE_VIEW = 0,
    CC_REFRESH_Life = 1,
    EnvironmentDestroy = 2,
    CC_PlayerArriveBuff = 3,
    CC_PlayerArriveNav = 4,
    CC_Start_Game = 5,
    CC_End_Game = 6,
    CC_CURRENT_ROBOT = 7,
    CC_PLAYER_SHOOT = 8,
    CC_CHNAGE_ROBOT = 9,
    CC_Show_Tips = 10,
    CC_Close_Tips = 11,
    CC_HOME_SWICHT = 12,
    CC_PLAYERMODEL_CHANGE = 13,
    CC_PLAYEGOLD_CHANGE = 14,
    CC_MUSIC_SW = 15,
    CC_POWER_REDPOINT = 16,
    CC_POWER_REDPOINT_OK = 17,
    CC_PLAYER_DONW = 18,
    CC_Spirit_CHNAGE = 19,
    CC_PLAYER_Spirit_CHANGE = 20,
    CC_OPEN_TIMEREWARD = 21,
    CC_TIME_REWARD_COUTDON = 22,
    CC_OPEN_TIMEREWARD_VIEW = 23,
    CC_OPEN_TIMEREWARD_REDPOINT = 24,
    CC_RewardVideo_Show = 25,
    CC_RewardVideo_Close = 26,
    CC_Is_Same_Date = 27,
    CC_UNLOCK_LEVEL = 28,
    CC_NEWUSERTIPS = 29,
    CC_SHOW_HEALTH = 30,
    CC_BUY_Coin = 31,
    CC_Week_Reward = 32,
};

inline constexpr int kLocalMessageTypeCount = 33;

constexpr int MessageId(LocalMessageType type) {
    return static_cast<int>(type);
}

// The member name of an id ("CC_Start_Game"), or "" for an id outside the list; for logs.
std::string_view LocalMessageTypeName(int64_t id);

} // namespace game
