#pragma once

#include "game/frame/AdsScenes.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

// Carried by messages and read only by their observers, which see the whole type.
class RobotTarget;
struct PlayerPrefabModel;

// The ids shared by the message hub and the event dispatcher, each with its fixed value and the one
// payload type it carries (void: none). Values are fixed: saved reports and every sender and
// observer agree on them. Posting or observing an id with another payload type does not compile.
// clang-format off
#define SC_LOCAL_MESSAGES(X) \
    X(CC_CLOSE_VIEW,               0,  std::string)       /* the closed view's name */ \
    X(CC_REFRESH_Life,             1,  void) \
    X(EnvironmentDestroy,          2,  int32_t)           /* the destroyed prop's id */ \
    X(CC_PlayerArriveBuff,         3,  void) \
    X(CC_PlayerArriveNav,          4,  void) \
    X(CC_Start_Game,               5,  void) \
    X(CC_End_Game,                 6,  void) \
    X(CC_CURRENT_ROBOT,            7,  RobotTarget*)      /* the robot aimed at, or null */ \
    X(CC_PLAYER_SHOOT,             8,  void) \
    X(CC_CHNAGE_ROBOT,             9,  RobotTarget*)      /* the robot fired at, or null */ \
    X(CC_Show_Tips,                10, void) \
    X(CC_Close_Tips,               11, void) \
    X(CC_HOME_SWICHT,              12, int)               /* the new page index */ \
    X(CC_PLAYERMODEL_CHANGE,       13, PlayerPrefabModel) /* the stat and the value added */ \
    X(CC_PLAYEGOLD_CHANGE,         14, int)               /* the coin change, negative for spending */ \
    X(CC_MUSIC_SW,                 15, void) \
    X(CC_POWER_REDPOINT,           16, void) \
    X(CC_POWER_REDPOINT_OK,        17, void) \
    X(CC_PLAYER_DONW,              18, void) \
    X(CC_Spirit_CHNAGE,            19, void) \
    X(CC_PLAYER_Spirit_CHANGE,     20, void) \
    X(CC_OPEN_TIMEREWARD,          21, void) \
    X(CC_TIME_REWARD_COUTDON,      22, double)            /* seconds since the last claim */ \
    X(CC_OPEN_TIMEREWARD_VIEW,     23, void) \
    X(CC_OPEN_TIMEREWARD_REDPOINT, 24, bool)              /* the red point shown */ \
    X(CC_RewardVideo_Show,         25, AdsScenes)         /* the advert's placement */ \
    X(CC_RewardVideo_Close,        26, AdsScenes)         /* the placement watched to the end */ \
    X(CC_Is_Same_Date,             27, void) \
    X(CC_UNLOCK_LEVEL,             28, void) \
    X(CC_NEWUSERTIPS,              29, void) \
    X(CC_SHOW_HEALTH,              30, bool)              /* health bars shown */ \
    X(CC_BUY_Coin,                 31, std::string)       /* the product bought */ \
    X(CC_Week_Reward,              32, void)
// clang-format on

enum class LocalMessageType : int {
#define SC_LOCAL_MESSAGE_MEMBER(name, id, payload) name = id,
    SC_LOCAL_MESSAGES(SC_LOCAL_MESSAGE_MEMBER)
#undef SC_LOCAL_MESSAGE_MEMBER
};

inline constexpr int kLocalMessageTypeCount = 33;

constexpr int MessageId(LocalMessageType type) {
    return static_cast<int>(type);
}

// What an id carries: MessagePayload<LocalMessageType::CC_SHOW_HEALTH> is bool.
template <LocalMessageType Id> struct MessagePayloadType;
#define SC_LOCAL_MESSAGE_PAYLOAD(name, id, payload)                                                          \
    template <> struct MessagePayloadType<LocalMessageType::name> { using type = payload; };
SC_LOCAL_MESSAGES(SC_LOCAL_MESSAGE_PAYLOAD)
#undef SC_LOCAL_MESSAGE_PAYLOAD
template <LocalMessageType Id> using MessagePayload = typename MessagePayloadType<Id>::type;

template <LocalMessageType Id>
concept PayloadLessMessage = std::is_void_v<MessagePayload<Id>>;
template <LocalMessageType Id>
concept MessageWithPayload = !std::is_void_v<MessagePayload<Id>>;

// A payload that message Id carries: exactly its own type, never one that would convert to it.
template <typename T, LocalMessageType Id>
concept PayloadOf = MessageWithPayload<Id> && std::same_as<std::remove_cvref_t<T>, MessagePayload<Id>>;

// The member name of an id ("CC_Start_Game"), or "" for an id outside the list; for logs.
std::string_view LocalMessageTypeName(int64_t id);

} // namespace game
