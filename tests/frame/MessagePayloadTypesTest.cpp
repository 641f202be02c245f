// Checked when this file compiles: each message id takes exactly its own payload type, on every way in
// and out of the hub and the dispatcher. Each rejected case sits beside the accepted one it differs
// from, so a rejection is the payload's doing and not a broken expression.
#include "game/data/PlayerPrefabData.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/UIChildViewBase.h"
#include "game/player/RobotTarget.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using game::AdsScenes;
using game::LocalMessageType;
using game::RobotTarget;

template <LocalMessageType Id, typename... Args>
concept CanPost = requires(game::NotificationCenter& hub, const Args&... args) {
    hub.template Post<Id>(args...);
};

template <LocalMessageType Id, typename... Args>
concept CanDispatch = requires(game::EventSystem& events, const Args&... args) {
    events.template DispatchEvent<Id>(args...);
};

template <LocalMessageType Id, typename... Args>
concept CanSend = requires(game::UIChildViewBase& view, const Args&... args) {
    view.template SendNotificationMessage<Id>(args...);
};

template <LocalMessageType Id, typename F>
concept CanObserve = requires(game::NotificationCenter& hub, F f) {
    hub.template AddObserver<Id>(nullptr, f);
};

template <LocalMessageType Id, typename F>
concept CanReceive = requires(game::UIChildViewBase& view, F f) {
    view.template ReceiveNotificationMessage<Id>(nullptr, f);
};

template <LocalMessageType Id>
concept CanReadPayload = requires(const game::EventObject& e) {
    e.template Payload<Id>();
};

// --- the table itself ---
static_assert(std::is_same_v<game::MessagePayload<LocalMessageType::CC_SHOW_HEALTH>, bool>);
static_assert(std::is_same_v<game::MessagePayload<LocalMessageType::EnvironmentDestroy>, int32_t>);
static_assert(std::is_same_v<game::MessagePayload<LocalMessageType::CC_CHNAGE_ROBOT>, RobotTarget*>);
static_assert(
    std::is_same_v<game::MessagePayload<LocalMessageType::CC_PLAYERMODEL_CHANGE>, game::PlayerPrefabModel>);
static_assert(std::is_void_v<game::MessagePayload<LocalMessageType::CC_Start_Game>>);
static_assert(game::MessageId(LocalMessageType::CC_SHOW_HEALTH) == 30);
static_assert(game::MessageId(LocalMessageType::CC_Week_Reward) == game::kLocalMessageTypeCount - 1);

// --- posting on the hub: the exact type, with or without a sender ---
static_assert(CanPost<LocalMessageType::CC_SHOW_HEALTH, bool>);
static_assert(CanPost<LocalMessageType::CC_SHOW_HEALTH, bool, const void*>);
static_assert(!CanPost<LocalMessageType::CC_SHOW_HEALTH, int>);         // would convert to bool
static_assert(!CanPost<LocalMessageType::CC_SHOW_HEALTH, std::string>); // another type altogether
static_assert(!CanPost<LocalMessageType::CC_SHOW_HEALTH>);              // the payload is missing
static_assert(CanPost<LocalMessageType::EnvironmentDestroy, int32_t>);
static_assert(!CanPost<LocalMessageType::EnvironmentDestroy, int64_t>);
static_assert(!CanPost<LocalMessageType::EnvironmentDestroy, double>);
static_assert(CanPost<LocalMessageType::CC_TIME_REWARD_COUTDON, double>);
static_assert(!CanPost<LocalMessageType::CC_TIME_REWARD_COUTDON, float>);
static_assert(!CanPost<LocalMessageType::CC_TIME_REWARD_COUTDON, int>);
static_assert(CanPost<LocalMessageType::CC_BUY_Coin, std::string>);
static_assert(!CanPost<LocalMessageType::CC_BUY_Coin, const char*>);
static_assert(!CanPost<LocalMessageType::CC_BUY_Coin, std::string_view>);
static_assert(CanPost<LocalMessageType::CC_RewardVideo_Close, AdsScenes>);
static_assert(!CanPost<LocalMessageType::CC_RewardVideo_Close, int>);
static_assert(CanPost<LocalMessageType::CC_CHNAGE_ROBOT, RobotTarget*>);
static_assert(!CanPost<LocalMessageType::CC_CHNAGE_ROBOT, std::nullptr_t>); // no robot is a null RobotTarget*
static_assert(!CanPost<LocalMessageType::CC_CHNAGE_ROBOT, int>);
static_assert(CanPost<LocalMessageType::CC_PLAYERMODEL_CHANGE, game::PlayerPrefabModel>);
static_assert(!CanPost<LocalMessageType::CC_PLAYERMODEL_CHANGE, int>);
// An id without a payload takes none, only a sender.
static_assert(CanPost<LocalMessageType::CC_Start_Game>);
static_assert(CanPost<LocalMessageType::CC_Start_Game, const void*>);
static_assert(!CanPost<LocalMessageType::CC_Start_Game, int>);
static_assert(!CanPost<LocalMessageType::CC_Start_Game, bool>);
static_assert(!CanPost<LocalMessageType::CC_MUSIC_SW, bool>);

// --- dispatching and sub-views' sending follow the same rule ---
static_assert(CanDispatch<LocalMessageType::CC_RewardVideo_Close, AdsScenes>);
static_assert(!CanDispatch<LocalMessageType::CC_RewardVideo_Close, int>);
static_assert(!CanDispatch<LocalMessageType::CC_RewardVideo_Close>);
static_assert(CanDispatch<LocalMessageType::CC_CLOSE_VIEW, std::string>);
static_assert(!CanDispatch<LocalMessageType::CC_CLOSE_VIEW, std::string_view>);
static_assert(CanDispatch<LocalMessageType::CC_OPEN_TIMEREWARD_VIEW>);
static_assert(!CanDispatch<LocalMessageType::CC_OPEN_TIMEREWARD_VIEW, int>);
static_assert(!CanDispatch<LocalMessageType::CC_Start_Game, const void*>); // the dispatcher is the sender
static_assert(CanSend<LocalMessageType::CC_HOME_SWICHT, int>);
static_assert(!CanSend<LocalMessageType::CC_HOME_SWICHT, size_t>);
static_assert(!CanSend<LocalMessageType::CC_HOME_SWICHT>);
static_assert(CanSend<LocalMessageType::CC_Week_Reward>);
static_assert(!CanSend<LocalMessageType::CC_Week_Reward, int>);

// --- observing: the payload as its own type (or nothing), then optionally the sender ---
static_assert(CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](bool) {})>);
static_assert(CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](const bool&) {})>);
static_assert(CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](bool, const void*) {})>);
static_assert(CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([] {})>); // reads nothing
static_assert(CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](bool) mutable {})>);
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](int) {})>);
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](bool&) {})>); // the payload is lent
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](bool&&) {})>);
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](const std::string&) {})>);
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](bool, int) {})>);
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](auto) {})>); // must name its type
static_assert(!CanObserve<LocalMessageType::CC_SHOW_HEALTH, decltype([](const void*) {})>);
static_assert(CanObserve<LocalMessageType::EnvironmentDestroy, decltype([](int32_t) {})>);
static_assert(!CanObserve<LocalMessageType::EnvironmentDestroy, decltype([](int64_t) {})>);
static_assert(!CanObserve<LocalMessageType::EnvironmentDestroy, decltype([](double) {})>);
static_assert(CanObserve<LocalMessageType::CC_TIME_REWARD_COUTDON, decltype([](double) {})>);
static_assert(!CanObserve<LocalMessageType::CC_TIME_REWARD_COUTDON, decltype([](int) {})>);
static_assert(CanObserve<LocalMessageType::CC_CHNAGE_ROBOT, decltype([](RobotTarget*) {})>);
static_assert(!CanObserve<LocalMessageType::CC_CHNAGE_ROBOT, decltype([](int) {})>);
static_assert(
    CanObserve<LocalMessageType::CC_PLAYERMODEL_CHANGE, decltype([](const game::PlayerPrefabModel&) {})>);
static_assert(!CanObserve<LocalMessageType::CC_PLAYERMODEL_CHANGE, decltype([](int) {})>);
static_assert(CanObserve<LocalMessageType::CC_Start_Game, decltype([] {})>);
static_assert(CanObserve<LocalMessageType::CC_Start_Game, decltype([](const void*) {})>);
static_assert(!CanObserve<LocalMessageType::CC_Start_Game, decltype([](int) {})>);
static_assert(!CanObserve<LocalMessageType::CC_Start_Game, decltype([](bool, const void*) {})>);
static_assert(CanReceive<LocalMessageType::CC_BUY_Coin, decltype([](const std::string&) {})>);
static_assert(!CanReceive<LocalMessageType::CC_BUY_Coin, decltype([](std::string_view) {})>);
static_assert(!CanReceive<LocalMessageType::CC_BUY_Coin, decltype([](const char*) {})>);

// --- a module reads an event's payload as the type of the id it names ---
static_assert(CanReadPayload<LocalMessageType::CC_RewardVideo_Close>);
static_assert(std::is_same_v<decltype(std::declval<const game::EventObject&>()
                                          .Payload<LocalMessageType::CC_RewardVideo_Close>()),
                             const AdsScenes*>);
static_assert(!CanReadPayload<LocalMessageType::CC_Start_Game>);
// Only the dispatcher makes an event, and nobody keeps it past the dispatch that lends its payload.
static_assert(!std::is_copy_constructible_v<game::EventObject>);
static_assert(!std::is_constructible_v<game::EventObject, LocalMessageType, const void*>);

} // namespace
