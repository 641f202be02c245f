/*
 * Drives the hub, the dispatcher and the state container through their delivery rules. The tests
 * put callbacks on the hub or subscribe recorders to the dispatcher, send messages, and compare
 * counters or a shared log with what should have happened. A dispatch reaches the hub's callbacks
 * first and the dispatcher's own subscribers after them, so one log can show the order across
 * both. The state container test needs no runtime, only states that log their own entry and exit.
 */
#include "FrameFixture.h"

#include "game/frame/Module.h"
#include "game/frame/StateContainer.h"

#include <string>
#include <vector>

using game::EventObject;
using game::LocalMessageType;

namespace {

// Turns an event into one log line, the recorder's name and the event's id, with the placement's
// name added when there is one: "AddHpView:26/DouableResult". The log is borrowed and must outlive
// the recorder.
struct Recorder : game::EventObserver {
    std::string name;
    std::vector<std::string>* log;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void HandleEvent(const EventObject& e) override {
        std::string line = name + ":" + std::to_string(e.m_eventId);
        // A payload is read only as the type of the event's own id; another id gives none.
        if (const game::AdsScenes* placement = e.Payload<LocalMessageType::CC_RewardVideo_Close>()) {
            line += "/" + std::string(game::AdsScenesName(*placement));
        }
        // Asks for the payload under a different id. In the dispatches of id 26 below this gives
        // null, so "/show" must not turn up in the expected lines.
        if (e.Payload<LocalMessageType::CC_RewardVideo_Show>()) {
            line += "/show";
        }
        log->push_back(line);
    }
};

} // namespace

TEST_F(FrameTest, LocalMessageType_IdsRunWithoutGapsToWeekReward) {
    EXPECT_EQ(game::MessageId(LocalMessageType::CC_CLOSE_VIEW), 0);
    EXPECT_EQ(game::MessageId(LocalMessageType::CC_RewardVideo_Close), 26);
    EXPECT_EQ(game::MessageId(LocalMessageType::CC_Is_Same_Date), 27);
    EXPECT_EQ(game::MessageId(LocalMessageType::CC_Week_Reward), 32);
    EXPECT_EQ(game::LocalMessageTypeName(9), "CC_CHNAGE_ROBOT");
    EXPECT_EQ(game::LocalMessageTypeName(32), "CC_Week_Reward");
    // 33 is one past the last id, so this asks for a name outside the table.
    EXPECT_EQ(game::LocalMessageTypeName(33), "");
}

TEST_F(FrameTest, NotificationCenter_DuplicateRegistrationsRunTwiceAndRemoveTakesOnlyTheFirst) {
    int a = 0, b = 0;
    int receiver = 0;
    hub->AddObserver<LocalMessageType::CC_PLAYER_SHOOT>(&receiver, [&] { ++a; });
    hub->AddObserver<LocalMessageType::CC_PLAYER_SHOOT>(&receiver, [&] { ++b; });
    hub->Post<LocalMessageType::CC_PLAYER_SHOOT>();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // Removal matches receiver and id and takes the earliest such registration. The next post
    // therefore leaves a at 1 and raises b to 2.
    hub->RemoveObserver(&receiver, LocalMessageType::CC_PLAYER_SHOOT);
    hub->Post<LocalMessageType::CC_PLAYER_SHOOT>();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Absent ids and receivers are ignored.
    hub->RemoveObserver(&a, LocalMessageType::CC_PLAYER_SHOOT);
    // The receiver is known to the hub, but under another id. Its remaining registration must
    // survive this, which the count of 1 at the end confirms.
    hub->RemoveObserver(&receiver, LocalMessageType::CC_End_Game);
    hub->Post<LocalMessageType::CC_End_Game>();
    EXPECT_EQ(hub->ObserverCount(game::MessageId(LocalMessageType::CC_PLAYER_SHOOT)), 1u);
}

TEST_F(FrameTest, NotificationCenter_PayloadAndSenderReachTheCallback) {
    int sender = 0;
    int32_t got = -1;
    const void* from = nullptr;
    std::vector<std::string> products;
    hub->AddObserver<LocalMessageType::EnvironmentDestroy>(this, [&](int32_t id, const void* s) {
        got = id;
        from = s;
    });
    hub->AddObserver<LocalMessageType::CC_BUY_Coin>(
        this, [&](const std::string& product) { products.push_back(product); });
    hub->Post<LocalMessageType::EnvironmentDestroy>(int32_t{42}, &sender);
    EXPECT_EQ(got, 42);
    EXPECT_EQ(from, &sender);
    // Without a sender the callback hears null; a payload is lent, so a temporary is fine.
    hub->Post<LocalMessageType::EnvironmentDestroy>(int32_t{-3});
    EXPECT_EQ(got, -3);
    EXPECT_EQ(from, nullptr);
    // The string is built explicitly because this id takes exactly a std::string; a bare literal
    // would be another type.
    hub->Post<LocalMessageType::CC_BUY_Coin>(std::string("weekly_pack_499"));
    EXPECT_EQ(products, (std::vector<std::string>{"weekly_pack_499"}));
}

// Each smoke drops its own registration while the end-of-game message is delivered: all are reached.
TEST_F(FrameTest, NotificationCenter_EveryObserverRemovingItselfDuringDeliveryIsStillReached) {
    int smokes[3] = {};
    int reached = 0;
    for (int& smoke : smokes) {
        // The address of each array element serves as the receiver, so the three registrations are
        // distinct. It is captured by value, so each callback removes just its own.
        hub->AddObserver<LocalMessageType::CC_End_Game>(&smoke, [&, s = &smoke] {
            ++reached;
            hub->RemoveObserver(s, LocalMessageType::CC_End_Game);
        });
    }
    game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_End_Game>();
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(hub->ObserverCount(game::MessageId(LocalMessageType::CC_End_Game)), 0u);
}

// A robot dying during a prop's destruction removes itself and the robot after it: the one after the
// removed ones is still reached, and a callback added during the delivery is reached too.
TEST_F(FrameTest, NotificationCenter_NestedDeliveryWithRemovalAndAdditionSkipsNobody) {
    std::vector<std::string> log;
    int r1 = 0, r2 = 0, r3 = 0, late = 0;
    constexpr auto id = LocalMessageType::EnvironmentDestroy;
    hub->AddObserver<id>(&r1, [&](int32_t prop) {
        log.push_back("r1");
        if (prop == 7) {
            hub->RemoveObserver(&r1, id);
            hub->RemoveObserver(&r2, id);
            // A nested post of the same id while the outer delivery walks the list.
            hub->Post<id>(int32_t{8});
            hub->AddObserver<id>(&late, [&] { log.push_back("late"); });
        }
    });
    hub->AddObserver<id>(&r2, [&] { log.push_back("r2"); });
    hub->AddObserver<id>(&r3, [&](const int32_t& prop) { log.push_back("r3:" + std::to_string(prop)); });
    // With 7, r1 logs, then removes itself and r2, so the nested post of 8 finds only r3. The late
    // callback is added after that post and misses the 8, but the outer delivery is still under
    // way and goes on to r3 and then to it.
    hub->Post<id>(int32_t{7});
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "r3:8", "r3:7", "late"}));
    log.clear();
    // The removals and the addition outlast the delivery: r1 and r2 stay silent, and r3 and the
    // late one run once each.
    hub->Post<id>(int32_t{1});
    EXPECT_EQ(log, (std::vector<std::string>{"r3:1", "late"}));
}

TEST_F(FrameTest, EventSystem_HubCallbacksRunBeforeModulesInSubscriptionOrder) {
    std::vector<std::string> log;
    Recorder addHp("AddHpView", &log), buyTili("BuyTiliViewModule", &log);
    events().SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, &addHp);
    events().SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, &buyTili);
    hub->AddObserver<LocalMessageType::CC_RewardVideo_Close>(
        this, [&](game::AdsScenes placement, const void* sender) {
            log.push_back("music:" + std::to_string(static_cast<int>(placement)));
            // For a message sent through the dispatcher, hub callbacks get the dispatcher itself
            // as the sender.
            EXPECT_EQ(sender, &events());
        });
    hub->AddObserver<LocalMessageType::CC_RewardVideo_Close>(this, [&] { log.push_back("shop"); });
    events().DispatchEvent<LocalMessageType::CC_RewardVideo_Close>(game::AdsScenes::DouableResult);
    EXPECT_EQ(log, (std::vector<std::string>{"music:3", "shop", "AddHpView:26/DouableResult",
                                             "BuyTiliViewModule:26/DouableResult"}));

    log.clear();
    // This call takes the plain number; 26 is the id of CC_RewardVideo_Close.
    events().UnSubscribeEvent(26, &addHp);
    events().DispatchEvent<LocalMessageType::CC_RewardVideo_Close>(game::AdsScenes::Tili);
    // Only the last line is compared, because the two hub callbacks are still registered and write
    // theirs first.
    EXPECT_EQ(log.back(), "BuyTiliViewModule:26/Tili");
    // No subscriber and no hub callback: nothing happens.
    events().DispatchEvent<LocalMessageType::CC_REFRESH_Life>();
}

namespace {
// Logs entry and exit under its name, which is also the name the container looks it up by.
struct NamedState : game::State {
    std::string name;
    std::vector<std::string>* log;
    NamedState(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnEnter() override { log->push_back("enter " + name); }
    void OnExit() override { log->push_back("exit " + name); }
    std::string GetName() const override { return name; }
};
} // namespace

TEST(StateContainer, NewStateEntersBeforeOldExitsAndUnknownNamesChangeNothing) {
    std::vector<std::string> log;
    NamedState idle("Idle", &log), run("Run", &log);
    game::StateContainer c;
    // The container hands back this very object later (GetState gives &idle), so the states are
    // declared before it and outlive it.
    c.RegisterState(idle);
    c.RegisterState(run);
    c.ActiveState("Idle");
    c.ActiveState("Run");
    // The first activation has no old state to leave and logs only an entry. The second logs
    // "enter Run" before "exit Idle", so for a moment both states are entered.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Idle", "enter Run", "exit Idle"}));
    c.ActiveState("Fly");
    EXPECT_TRUE(c.Equals(&run));
    EXPECT_TRUE(c.Equals("Run"));
    EXPECT_FALSE(c.Equals("Idle"));
    EXPECT_EQ(c.GetState<NamedState>("Idle"), &idle);
    c.UnRegisterStateByName("Run");
    EXPECT_FALSE(c.Equals("Run")); // no longer registered, though still current
    EXPECT_TRUE(c.Equals(&run));
}
