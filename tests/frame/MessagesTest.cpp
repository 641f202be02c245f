#include "FrameFixture.h"

#include "game/frame/Module.h"
#include "game/frame/StateContainer.h"

#include <string>
#include <vector>

using game::EventObject;
using game::LocalMessageType;
using game::NotificationMessage;

namespace {

struct Recorder : game::EventObserver {
    std::string name;
    std::vector<std::string>* log;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void HandleEvent(const EventObject& e) override {
        log->push_back(name + ":" + std::to_string(e.m_eventId));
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
    EXPECT_EQ(game::LocalMessageTypeName(33), "");
}

TEST_F(FrameTest, NotificationCenter_DuplicateRegistrationsRunTwiceAndRemoveTakesOnlyTheFirst) {
    int a = 0, b = 0;
    int receiver = 0;
    hub->AddObserver(&receiver, LocalMessageType::CC_PLAYER_SHOOT, [&](NotificationMessage) { ++a; });
    hub->AddObserver(&receiver, LocalMessageType::CC_PLAYER_SHOOT, [&](NotificationMessage) { ++b; });
    hub->PostNotification({LocalMessageType::CC_PLAYER_SHOOT, nullptr});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    hub->RemoveObserver(&receiver, LocalMessageType::CC_PLAYER_SHOOT);
    hub->PostNotification({LocalMessageType::CC_PLAYER_SHOOT, nullptr});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Absent ids and receivers are ignored.
    hub->RemoveObserver(&a, LocalMessageType::CC_PLAYER_SHOOT);
    hub->RemoveObserver(&receiver, LocalMessageType::CC_End_Game);
    hub->PostNotification({LocalMessageType::CC_End_Game, nullptr});
    EXPECT_EQ(hub->ObserverCount(game::MessageId(LocalMessageType::CC_PLAYER_SHOOT)), 1u);
}

TEST_F(FrameTest, NotificationCenter_PayloadAndSenderReachTheCallback) {
    int sender = 0;
    int got = -1;
    const void* from = nullptr;
    hub->AddObserver(this, LocalMessageType::EnvironmentDestroy, [&](NotificationMessage m) {
        got = std::any_cast<int>(m.obj);
        from = m.sender;
    });
    hub->PostNotification({LocalMessageType::EnvironmentDestroy, &sender, 42});
    EXPECT_EQ(got, 42);
    EXPECT_EQ(from, &sender);
}

// Each smoke drops its own registration while the end-of-game message is delivered: all are reached.
TEST_F(FrameTest, NotificationCenter_EveryObserverRemovingItselfDuringDeliveryIsStillReached) {
    int smokes[3] = {};
    int reached = 0;
    for (int& smoke : smokes) {
        hub->AddObserver(&smoke, LocalMessageType::CC_End_Game, [&, s = &smoke](NotificationMessage) {
            ++reached;
            hub->RemoveObserver(s, LocalMessageType::CC_End_Game);
        });
    }
    game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent(
        EventObject(LocalMessageType::CC_End_Game));
    EXPECT_EQ(reached, 3);
    EXPECT_EQ(hub->ObserverCount(game::MessageId(LocalMessageType::CC_End_Game)), 0u);
}

// A robot dying during a prop's destruction removes itself and the robot after it: the one after the
// removed ones is still reached, and a callback added during the delivery is reached too.
TEST_F(FrameTest, NotificationCenter_NestedDeliveryWithRemovalAndAdditionSkipsNobody) {
    std::vector<std::string> log;
    int r1 = 0, r2 = 0, r3 = 0, late = 0;
    const auto id = LocalMessageType::EnvironmentDestroy;
    hub->AddObserver(&r1, id, [&](NotificationMessage m) {
        log.push_back("r1");
        if (std::any_cast<int>(m.obj) == 7) {
            hub->RemoveObserver(&r1, id);
            hub->RemoveObserver(&r2, id);
            // A nested post of the same id while the outer delivery walks the list.
            hub->PostNotification({id, nullptr, 8});
            hub->AddObserver(&late, id, [&](NotificationMessage) { log.push_back("late"); });
        }
    });
    hub->AddObserver(&r2, id, [&](NotificationMessage) { log.push_back("r2"); });
    hub->AddObserver(&r3, id, [&](NotificationMessage m) {
        log.push_back("r3:" + std::to_string(std::any_cast<int>(m.obj)));
    });
    hub->PostNotification({id, nullptr, 7});
    EXPECT_EQ(log, (std::vector<std::string>{"r1", "r3:8", "r3:7", "late"}));
    log.clear();
    hub->PostNotification({id, nullptr, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"r3:1", "late"}));
}

TEST_F(FrameTest, EventSystem_HubCallbacksRunBeforeModulesInSubscriptionOrder) {
    std::vector<std::string> log;
    Recorder addHp("AddHpView", &log), buyTili("BuyTiliViewModule", &log);
    events().SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, &addHp);
    events().SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, &buyTili);
    hub->AddObserver(this, LocalMessageType::CC_RewardVideo_Close, [&](NotificationMessage m) {
        log.push_back("music:" + std::to_string(std::any_cast<int>(m.obj)));
        EXPECT_EQ(m.sender, &events());
    });
    hub->AddObserver(this, LocalMessageType::CC_RewardVideo_Close,
                     [&](NotificationMessage) { log.push_back("shop"); });
    events().DispatchEvent(EventObject(LocalMessageType::CC_RewardVideo_Close, 3));
    EXPECT_EQ(log, (std::vector<std::string>{"music:3", "shop", "AddHpView:26", "BuyTiliViewModule:26"}));

    log.clear();
    events().UnSubscribeEvent(26, &addHp);
    events().DispatchEvent(EventObject(LocalMessageType::CC_RewardVideo_Close, 3));
    EXPECT_EQ(log.back(), "BuyTiliViewModule:26");
    // No subscriber and no hub callback: nothing happens.
    events().DispatchEvent(EventObject(LocalMessageType::CC_REFRESH_Life));
}

namespace {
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
    c.RegisterState(idle);
    c.RegisterState(run);
    c.ActiveState("Idle");
    c.ActiveState("Run");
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
