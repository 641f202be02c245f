/*
 * Drives the screen manager through registering, opening, closing and rebuilding screens, using
 * probe screens that count the calls they get. The fixture gives the manager its two parent
 * objects and registers the probes before a test opens anything. An open reaches OnCreate when no
 * root exists, then OnOpen; a close reaches OnClose and sends a message that the fixture records.
 * The manager is a singleton, so the tests look it up through views() at each use. Two further
 * parts are covered: collecting an object tree by name, and a watch that follows whether one
 * screen is open.
 */
#include "FrameFixture.h"

#include "engine/core/Log.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"

#include <string>
#include <vector>

namespace {

// A screen that builds a plain object tree and counts its calls.
struct ProbeView : game::ViewModule {
    std::string name;
    // A rise in creates means a new root was built; opens also rises when an existing root is
    // shown again.
    int creates = 0, opens = 0, closes = 0;
    explicit ProbeView(std::string_view n) : name(n) {}
    engine::GameObject* OnCreate() override {
        ++creates;
        engine::GameObject* root = engine::scene().createObject(name);
        // A scale other than 1 lets a test see that the manager resets it when opening the screen.
        root->transform().setLocalScale({3, 3, 3});
        return root;
    }
    void OnOpen() override { ++opens; }
    void OnClose() override { ++closes; }
    std::string GetName() const override { return name; }
    void SubscribeEvents(game::EventSystem&) override {}
    void HandleEvent(const game::EventObject&) override {}
};

// Registers the two probes by reference, so they have to stay alive while the manager uses them.
// They are members with initialisers, and so are ready before the constructor body registers them.
class ViewManagerTest : public FrameTest {
protected:
    ViewManagerTest() {
        mainRoot = scene().createObject("Canvas");
        overlay = scene().createObject("UILayer");
        views().SetCanvas(&mainRoot->transform(), &overlay->transform());
        views().RegisterViewModule(addHp, game::ViewLayer::VL_NORMAL, game::MutexType::NONE_MUTEX);
        views().RegisterViewModule(pause, game::ViewLayer::VL_BOTTOM, game::MutexType::MUTEX_ONE);
        // Keeps the name from each close message in order of arrival, so a repeated close shows up
        // as a repeated entry.
        hub->AddObserver<game::LocalMessageType::CC_CLOSE_VIEW>(
            this, [this](const std::string& viewName) { closed.push_back(viewName); });
    }
    // Asks for the singleton on each call, because a reference kept across Release() would point
    // to the old manager.
    game::ViewModuleManager& views() { return game::Singleton<game::ViewModuleManager>::GetSingleton(); }

    ProbeView addHp{game::ViewNames::AddHpView};
    ProbeView pause{game::ViewNames::PausedView};
    engine::GameObject* mainRoot = nullptr;
    engine::GameObject* overlay = nullptr;
    std::vector<std::string> closed;
};

} // namespace

// Names are matched character for character, and the registered name begins with a blank. Opening
// or closing it without the blank logs an error and leaves the screen untouched.
TEST_F(ViewManagerTest, NameWithLeadingBlankIsFoundOnlyWithTheBlank) {
    engine::LogCapture logs;
    EXPECT_EQ(views().GetViewModule<ProbeView>(" AddHpView"), &addHp);
    EXPECT_EQ(views().GetViewModule<ProbeView>("AddHpView"), nullptr);
    views().OpenView("AddHpView", true);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "Open AddHpView view module is not found!"));
    EXPECT_EQ(addHp.creates, 0);
    views().CloseView("AddHpView", false);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "Close AddHpView view module is not found!"));
    views().CloseView(" AddHpView", false);
    // A registered screen that was never opened fails differently: the module is found but has no
    // root. The second blank in the message belongs to the name.
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "Close  AddHpView view m_panelRoots is not found!"));
    EXPECT_FALSE(views().IsOpened(" AddHpView"));
    EXPECT_EQ(addHp.closes, 0);
}

TEST_F(ViewManagerTest, OpenBuildsOnceParentsByFlagAndReopenBringsToFront) {
    views().OpenView(" AddHpView", true);
    views().OpenView("PausedView", false);
    engine::GameObject* hpRoot = views().PanelRoot(" AddHpView");
    ASSERT_NE(hpRoot, nullptr);
    // The flag picks the parent: true puts the root under the main canvas, false under the
    // overlay. The layer given at registration is kept apart from this and answers ViewsOnLayer.
    EXPECT_EQ(hpRoot->transform().parent(), &mainRoot->transform());
    EXPECT_EQ(hpRoot->transform().localScale(), engine::Vec3(1, 1, 1));
    EXPECT_EQ(views().PanelRoot("PausedView")->transform().parent(), &overlay->transform());

    engine::GameObject* other = scene().createObject("Other", &mainRoot->transform());
    EXPECT_EQ(other->transform().siblingIndex(), 1);
    views().OpenView(" AddHpView", true);
    EXPECT_EQ(addHp.creates, 1);
    EXPECT_EQ(addHp.opens, 2);
    // The screen had index 0 and Other had 1; opening it again moves it last, so it is drawn from
    // the same root without a second OnCreate.
    EXPECT_EQ(hpRoot->transform().siblingIndex(), 1);
    EXPECT_TRUE(views().IsOpened(" AddHpView"));
    EXPECT_EQ(views().ViewsOnLayer(game::ViewLayer::VL_BOTTOM), (std::vector<std::string>{"PausedView"}));
}

TEST_F(ViewManagerTest, ClosingAClosedScreenRunsOnCloseAndDispatchesAgain) {
    views().OpenView(" AddHpView", true);
    views().CloseView(" AddHpView", false);
    EXPECT_FALSE(views().IsOpened(" AddHpView"));
    EXPECT_FALSE(views().PanelRoot(" AddHpView")->activeSelf());
    // A second close is not ignored: OnClose runs and the message goes out again, so both must
    // cope with repeats while the hidden root still exists.
    views().CloseView(" AddHpView", false);
    EXPECT_EQ(addHp.closes, 2);
    EXPECT_EQ(closed, (std::vector<std::string>{" AddHpView", " AddHpView"}));
    views().OpenView(" AddHpView", true);
    EXPECT_EQ(addHp.creates, 1);
    EXPECT_TRUE(views().PanelRoot(" AddHpView")->activeSelf());
}

TEST_F(ViewManagerTest, DestroyedRootIsRebuiltOnNextOpen) {
    views().OpenView(" AddHpView", true);
    views().CloseView(" AddHpView", true);
    runtime->step();
    views().OpenView(" AddHpView", true);
    EXPECT_EQ(addHp.creates, 2);

    // Destroyed from outside: closing is silent, opening builds again.
    scene().destroy(views().PanelRoot(" AddHpView"));
    runtime->step();
    engine::LogCapture logs;
    views().CloseView(" AddHpView", false);
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0);
    // The count is still 1 from the first close. With the root destroyed from outside, closing
    // skips OnClose and logs no error, unlike closing a screen that was never opened.
    EXPECT_EQ(addHp.closes, 1);
    views().OpenView(" AddHpView", true);
    EXPECT_EQ(addHp.creates, 3);
    EXPECT_TRUE(views().IsOpened(" AddHpView"));
}

TEST_F(FrameTest, CollectAllGameObjects_LastVisitedDuplicateWins) {
    engine::GameObject* root = scene().createObject("Root");
    engine::GameObject* a = scene().createObject("A", &root->transform());
    engine::GameObject* firstText = scene().createObject("Text", &a->transform());
    engine::GameObject* b = scene().createObject("B", &root->transform());
    // The inactive branch is walked too, or the second Text would be missing from the result.
    b->setActive(false);
    engine::GameObject* secondText = scene().createObject("Text", &b->transform());
    auto all = game::ViewTools::CollectAllGameObjects(*root);
    // Five objects share four names, so the map holds four entries; B comes after A, and its Text
    // replaces the earlier one.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all["Text"], secondText);
    EXPECT_NE(all["Text"], firstText);
    EXPECT_EQ(all["Root"], root);
}

// A watch asked every frame sees each change the manager's own answer sees: opening, closing,
// closing with the screen destroyed, and a fresh manager after the process state is released.
TEST_F(ViewManagerTest, OpenedViewFollowsEveryOpenAndClose) {
    game::OpenedView watch{game::ViewNames::AddHpView};
    game::OpenedView other{game::ViewNames::PausedView};
    EXPECT_FALSE(watch.Get(views()));
    views().OpenView(" AddHpView", true);
    EXPECT_TRUE(watch.Get(views()));
    EXPECT_FALSE(other.Get(views()));
    views().CloseView(" AddHpView", false);
    EXPECT_FALSE(watch.Get(views()));
    views().OpenView(" AddHpView", true);
    EXPECT_TRUE(watch.Get(views()));
    views().CloseView(" AddHpView", true);
    EXPECT_FALSE(watch.Get(views()));
    views().OpenView(" AddHpView", true);
    // The watch has to read open just before the release; otherwise the false below would not show
    // that it drops the old manager's answer.
    ASSERT_TRUE(watch.Get(views()));

    game::Singleton<game::ViewModuleManager>::Release();
    EXPECT_FALSE(watch.Get(views())) << "a fresh manager has no screen open";
    EXPECT_EQ(watch.Get(views()), views().IsOpened(game::ViewNames::AddHpView));
}
