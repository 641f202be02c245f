/*
 * Checks the keyed registry, the singleton holder, the data module manager and the view name
 * constants. The manager test joins several of them: the manager is fetched through the singleton,
 * modules are stored under the name they report, and events sent through the fixture show which
 * modules still listen. Lookup and subscription are checked apart, because replacing or removing a
 * module changes the first and leaves the second as it was.
 */
#include "FrameFixture.h"

#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/RegisterAble.h"
#include "game/frame/ViewNames.h"

#include <string>

namespace {

struct CountingModel : game::DataModule {
    std::string name;
    int events = 0;
    explicit CountingModel(std::string n) : name(std::move(n)) {}
    std::string GetName() const override { return name; }
    void SubscribeEvents(game::EventSystem& e) override {
        e.SubscribeEvent(game::LocalMessageType::CC_Start_Game, this);
    }
    void HandleEvent(const game::EventObject& e) override {
        // A matching event adds 1 and any other adds 0, so the count is the number of start events
        // received.
        events += e.Is(game::LocalMessageType::CC_Start_Game);
    }
};

} // namespace

TEST(RegisterAble, ReplacesInPlaceIgnoresAbsentKeysAndKeepsOrder) {
    game::RegisterAble<std::string, int*> r;
    int a = 1, b = 2, c = 3;
    r.Register(std::string("a"), &a);
    r.Register(std::string("b"), &b);
    // The key is already present: "a" now gives &c, yet it stays ahead of "b" in the key list.
    r.Register(std::string("a"), &c);
    EXPECT_EQ(r.GetByKey("a"), &c);
    EXPECT_EQ(r.GetByKey("missing"), nullptr);
    r.UnRegister("missing");
    EXPECT_EQ(r.GetAllKeys(), (std::vector<std::string>{"a", "b"}));
    r.UnRegister("a");
    EXPECT_EQ(r.GetAllKeys(), (std::vector<std::string>{"b"}));
}

TEST(Singleton, BuildsOnceUntilReleased) {
    struct Thing {
        int value = 0;
    };
    game::Singleton<Thing>::GetSingleton().value = 5;
    EXPECT_EQ(game::Singleton<Thing>::GetSingleton().value, 5);
    // HasInstance has to be asked before the next GetSingleton, which builds a new Thing whose
    // value is 0 again, not 5.
    game::Singleton<Thing>::Release();
    EXPECT_FALSE(game::Singleton<Thing>::HasInstance());
    EXPECT_EQ(game::Singleton<Thing>::GetSingleton().value, 0);
}

TEST_F(FrameTest, DataModuleManager_RegistersSubscribesAndFindsByExactName) {
    auto& data = game::Singleton<game::DataModuleManager>::GetSingleton();
    CountingModel week{std::string(game::DataNames::WeekDataModel)};
    data.RegisterDataModule(week);
    EXPECT_EQ(data.GetDataModule<CountingModel>(game::DataNames::WeekDataModel), &week);
    // The preference store is static and never registered.
    EXPECT_EQ(data.GetDataModule<CountingModel>(game::DataNames::PropDataModule), nullptr);

    // A second module under the same name replaces the first; the first keeps its subscription.
    CountingModel week2{std::string(game::DataNames::WeekDataModel)};
    data.RegisterDataModule(week2);
    EXPECT_EQ(data.GetDataModule<CountingModel>("WeekDataModel"), &week2);
    events().DispatchEvent<game::LocalMessageType::CC_Start_Game>();
    EXPECT_EQ(week.events, 1);
    EXPECT_EQ(week2.events, 1);

    data.UnRegisterDataModule(week2);
    EXPECT_EQ(data.GetDataModule<CountingModel>("WeekDataModel"), nullptr);
    events().DispatchEvent<game::LocalMessageType::CC_Start_Game>();
    // One start event came before the unregistering and one after, so the count goes from 1 to 2:
    // only the lookup by name has ended.
    EXPECT_EQ(week2.events, 2);
}

TEST(ViewNames, FiveNamesBeginWithABlank) {
    using game::ViewNames;
    for (std::string_view name : {ViewNames::NewUserTips, ViewNames::RateGameView, ViewNames::RandomBuffView,
                                  ViewNames::AddHpView, ViewNames::PlayerSkillViewModule}) {
        // Stops the test on an empty name, since the next lines index into it.
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name[0], ' ') << name;
        EXPECT_NE(name[1], ' ') << name;
    }
    EXPECT_EQ(ViewNames::AddHpView, " AddHpView");
    EXPECT_EQ(ViewNames::HomeViewModel, "HomeViewModel");
}
