/*
 * Runs the notice screens inside the started application: alerts, the loading cover, the battle
 * hints, the rating prompt, the start screen and the base class of sub-views. Tests open a view
 * through the UI manager or dispatch a message, advance the runtime by frames or seconds, and then
 * check what is open. The fixture listens for close messages on the hub and keeps their names in
 * order, so a test can also tell how often a view was closed. Battle state comes from hooks that
 * the tests fill with their own functions, so those must be set before the message or tap that
 * reads them.
 */
#include "support/StartSceneFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIChildViewBase.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewNames.h"
#include "sdk/MarrowNativeUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using game::CoroutineManager;
using game::CoroutineManagerType;
using game::LocalMessageType;
using game::ViewNames;

// The whole application, started and past its first frame.
class NoticeTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    // The listener is added before the first frame, so closes during that frame would be recorded
    // too.
    NoticeTest() {
        boot(engine::makeTime(2026, 12, 23, 10, 0));
        start.hub->AddObserver<LocalMessageType::CC_CLOSE_VIEW>(
            this, [this](const std::string& viewName) { closed.push_back(viewName); });
        runtime->step();
    }
    ~NoticeTest() override { quit(); }

    // Only for ids without a payload, since nothing is passed on.
    template <LocalMessageType Id> void dispatch() {
        game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent<Id>();
    }

    std::vector<std::string> closed;
};

TEST_F(NoticeTest, TwoAlertsOneSecondApartShowTheNewestAndCloseOneAndAHalfSecondsAfterIt) {
    auto* alert = view<game::AlertViewModule>(ViewNames::AlertViewModule);
    game::UIManager::ShowAlert("Add 100 Coins!");
    ASSERT_TRUE(alert->bg);
    const float startY = alert->mlocalPosition.y;
    runtime->stepSeconds(1.0f);
    // The alert climbs 400 units from its start within its first second.
    EXPECT_NEAR(alert->bg->transform().localPosition().y, startY + 400, 1.0f);
    EXPECT_TRUE(views().IsOpened(ViewNames::AlertViewModule));

    // The second alert comes at 1.0 s. The first one's close was due at 1.5 s, only half a second
    // from now, and must no longer happen.
    game::UIManager::ShowAlert("Full Energy!");
    EXPECT_EQ(alert->mLevelText->text(), "Full Energy!");
    EXPECT_NEAR(alert->bg->transform().localPosition().y, startY, 1e-3); // back at its start
    runtime->stepSeconds(0.5f);
    EXPECT_GT(alert->bg->transform().localPosition().y, startY + 100); // rising again
    runtime->stepSeconds(0.9f);
    EXPECT_TRUE(views().IsOpened(ViewNames::AlertViewModule)); // 1.4 s after the second
    // 0.5 + 0.9 + 0.2 is 1.6 s after the second alert, just past its 1.5 s. The single entry in
    // the closed list shows that the first alert sent no close of its own.
    runtime->stepSeconds(0.2f);
    EXPECT_FALSE(views().IsOpened(ViewNames::AlertViewModule));
    EXPECT_EQ(closed, (std::vector<std::string>{"AlertViewModule"}));
}

// An alert floats up over the home screen but stops below its head bar and the page's title.
TEST_F(NoticeTest, AnAlertNeverCoversTheHeadBarOrTheTitle) {
    engine::GameObject* home = views().PanelRoot(ViewNames::HomeViewModel);
    ASSERT_NE(home, nullptr);
    // Corner 0 lies on the bottom edge and corner 1, read in the loop below, on the top edge. The
    // test compares the alert's top with the bottom of what it must not cover.
    auto bottomOf = [](engine::Transform* t) {
        engine::Vec3 c[4];
        t->gameObject().getComponent<engine::RectTransform>()->worldCorners(c);
        return c[0].y;
    };
    // Searches depth first, a parent before its children, and gives the first match or null. It is
    // a std::function because the lambda has to call itself by name.
    std::function<engine::Transform*(engine::Transform&, std::string_view)> named =
        [&](engine::Transform& t, std::string_view name) {
            if (t.gameObject().name() == name) {
                return &t;
            }
            for (engine::Transform* c : t.children()) {
                if (engine::Transform* found = named(*c, name)) {
                    return found;
                }
            }
            // The cast gives this return the same type as the others; a bare nullptr would break
            // the deduction of the lambda's return type.
            return static_cast<engine::Transform*>(nullptr);
        };
    engine::Transform* head = named(home->transform(), "Head");
    engine::Transform* title = named(home->transform(), "LevelID");
    ASSERT_TRUE(head && title);
    game::UIManager::ShowAlert("Add 100 Coins!");
    auto* alert = view<game::AlertViewModule>(ViewNames::AlertViewModule);
    float highest = 0;
    // The alert moves, so its top edge is sampled after each frame and the peak is kept. Looking
    // only at the end could miss a moment when it went too high.
    for (int frame = 0; frame < 90; ++frame) {
        runtime->step();
        engine::Vec3 c[4];
        alert->bg->getComponent<engine::RectTransform>()->worldCorners(c);
        highest = std::max(highest, c[1].y);
    }
    EXPECT_LT(highest, bottomOf(head)) << "below the head bar";
    EXPECT_LT(highest, bottomOf(title)) << "below the page's title";
    // 704 on a 1280 high screen. Without this lower bound an alert that never rose would pass the
    // two checks above.
    EXPECT_GT(highest, 1280.0f * 0.55f) << "still in the upper half, where the eye goes";
}

TEST_F(NoticeTest, LoadingClosesItselfAfterTwentySecondsOfGameTimeUnlessClosedFirst) {
    game::UIManager::OpenView(ViewNames::LoadingViewModule, true);
    runtime->stepSeconds(10.0f);
    game::UIManager::CloseView(ViewNames::LoadingViewModule);
    // Closing by hand also cancels the pending wait; otherwise it would shut the view opened again
    // 5 s later.
    EXPECT_FALSE(CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_20s_Close_Loading));

    runtime->stepSeconds(5.0f);
    game::UIManager::OpenView(ViewNames::LoadingViewModule, true);
    runtime->stepSeconds(15.5f); // past the first opening's 20 s: the cancelled wait does nothing
    EXPECT_TRUE(views().IsOpened(ViewNames::LoadingViewModule));
    // A paused game holds the wait.
    runtime->scene().time().setTimeScale(0);
    runtime->stepSeconds(10.0f);
    EXPECT_TRUE(views().IsOpened(ViewNames::LoadingViewModule));
    runtime->scene().time().setTimeScale(1);
    // Only scaled time counts: 15.5 s before the pause and 4.6 s after it make 20.1 s, just over
    // the limit. The 10 s stepped at time scale 0 add nothing.
    runtime->stepSeconds(4.6f);
    EXPECT_FALSE(views().IsOpened(ViewNames::LoadingViewModule));
    EXPECT_FALSE(CoroutineManager::ContainsCoroutine(CoroutineManagerType::Wait_20s_Close_Loading));
}

TEST_F(NoticeTest, FirstBattleHintShowsOnlyInTheFirstGroupOfTheFirstLevel) {
    int level = 1, group = 2;
    // The hooks read these locals by reference, so changing them below changes what the next
    // dispatch sees.
    game::battleHooks().currentLevel = [&] { return level; };
    game::battleHooks().currentGroup = [&] { return group; };
    dispatch<LocalMessageType::CC_Show_Tips>();
    EXPECT_FALSE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));
    // Each condition fails once on its own, first the group and now the level, before both hold.
    level = 2, group = 1;
    dispatch<LocalMessageType::CC_Show_Tips>();
    EXPECT_FALSE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));
    level = 1;
    dispatch<LocalMessageType::CC_Show_Tips>();
    EXPECT_TRUE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));
    dispatch<LocalMessageType::CC_Close_Tips>();
    EXPECT_FALSE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));
    dispatch<LocalMessageType::CC_Close_Tips>(); // closed already: no second close
    EXPECT_EQ(closed, (std::vector<std::string>{"NewPlayerTipsViewModule"}));
}

TEST_F(NoticeTest, PointedButtonIsLiftedAboveTheHintAndEveryClickPutsItBackAndClosesTheHint) {
    engine::GameObject* page = runtime->scene().createObject("UpgradePage", &start.mainCanvas->transform());
    page->addComponent<engine::RectTransform>()->setSize({720, 1280});
    engine::GameObject* upgrade = runtime->scene().createObject("UpgradeBtn", &page->transform());
    auto* rect = upgrade->addComponent<engine::RectTransform>();
    rect->setSize({240, 120});
    rect->setAnchoredPosition({0, -300});
    upgrade->addComponent<engine::Image>();
    auto* button = upgrade->addComponent<engine::Button>();
    int upgrades = 0;
    button->addListener([&] { ++upgrades; });
    runtime->step();
    engine::Vec3 before[4];
    // Taken before the lift, to compare with the corners after the button has changed parents.
    rect->worldCorners(before);

    game::UIManager::OpenView(ViewNames::NewUserTips, true);
    auto* tips = view<game::NewUserTips>(ViewNames::NewUserTips);
    tips->SetUserTipsButton(button);
    // Lifting means moving the button under the hint's own root. Its place on screen must stay the
    // same although its parent is now another.
    EXPECT_EQ(upgrade->transform().parent(), &tips->Root()->transform());
    runtime->step();
    engine::Vec3 lifted[4];
    rect->worldCorners(lifted);
    EXPECT_NEAR(lifted[0].x, before[0].x, 0.5f); // same place on screen
    EXPECT_NEAR(lifted[0].y, before[0].y, 0.5f);

    tap(*button); // the dimmed cover does not swallow the lifted button
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(upgrade->transform().parent(), &page->transform());
    EXPECT_FALSE(views().IsOpened(ViewNames::NewUserTips));
    // The hint is closed by now, yet this click still reaches the button's own listener and
    // reports a close a second time, hence the two entries. The names are compared exactly, with
    // their leading space.
    button->click();
    EXPECT_EQ(upgrades, 2);
    EXPECT_EQ(closed, (std::vector<std::string>{" NewUserTips", " NewUserTips"}));
}

TEST_F(NoticeTest, RatingPromptClosesFromEitherButtonAndAsksForTheReviewFromTheSecond) {
    // The request counter belongs to a shared instance and may not start at zero, so the checks
    // are relative to this value.
    const int before = sdk::MarrowNativeUtil::Instance().reviewRequests();
    game::UIManager::OpenView(ViewNames::RateGameView, true);
    auto* rate = view<game::RateGameView>(ViewNames::RateGameView);
    runtime->step();
    tap(*rate->rightBtn);
    EXPECT_EQ(sdk::MarrowNativeUtil::Instance().reviewRequests(), before + 1);
    EXPECT_FALSE(views().IsOpened(ViewNames::RateGameView));

    game::UIManager::OpenView(ViewNames::RateGameView, true);
    runtime->step();
    // The pointer comes from the first opening, so the test relies on the view object surviving a
    // close. The left button closes the prompt too but leaves the counter where the right one put
    // it.
    tap(*rate->leftBtn);
    EXPECT_EQ(sdk::MarrowNativeUtil::Instance().reviewRequests(), before + 1);
    EXPECT_FALSE(views().IsOpened(ViewNames::RateGameView));
}

TEST_F(NoticeTest, StartButtonStartsTheLevelShowsTheFirstHintAndCloses) {
    game::UIManager::OpenView(ViewNames::LogoViewModule, true);
    auto* logo = view<game::LogoViewModule>(ViewNames::LogoViewModule);
    runtime->step();
    game::battleHooks() = {}; // a build without the battle
    {
        // The capture lasts only for this block. With no battle hook set, the tap must log the
        // error and leave the start screen open so that the player can try again.
        engine::LogCapture logs;
        tap(*logo->mStartBtn);
        EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "no battle to start"));
        EXPECT_TRUE(views().IsOpened(ViewNames::LogoViewModule));
    }
    std::vector<int> started;
    // Level 1 and group 1 are the one combination in which the first hint shows, so the check at
    // the end depends on both.
    game::battleHooks().currentLevel = [] { return 1; };
    game::battleHooks().currentGroup = [] { return 1; };
    game::battleHooks().startBattle = [&](int level) { started.push_back(level); };
    tap(*logo->mStartBtn);
    EXPECT_EQ(started, std::vector<int>{1});
    EXPECT_FALSE(views().IsOpened(ViewNames::LogoViewModule));
    EXPECT_TRUE(views().IsOpened(ViewNames::NewPlayerTipsViewModule));
}

// A sub-view of a screen: one hub subscription per id, dropped by Destory.
struct CoinLabel : game::UIChildViewBase {
    // first adds up the amounts received, while second counts runs of the duplicate callback and
    // so stays at 0 as long as duplicates are refused.
    int awakes = 0, first = 0, second = 0;
    engine::GameObject* label = nullptr;
    void Awake() override {
        ++awakes;
        ElementInit();
        ReceiveMessage();
    }
    // The path is relative to the sub-view's own object, here Coins, and goes down one child name
    // per step.
    void ElementInit() override { label = FindChild("Row/Label"); }
    void ReceiveMessage() override {
        ReceiveNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(
            this, [this](int gold) { first += gold; });
        // A second callback for an id this sub-view already listens to. The hub by itself would
        // keep both and run both; the sub-view base keeps only the first.
        ReceiveNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(this, [this] { ++second; });
    }
};

TEST_F(NoticeTest, SubViewKeepsOneSubscriptionPerIdFindsByPathAndReordersItself) {
    engine::Scene& scene = runtime->scene();
    engine::GameObject* panel = scene.createObject("Panel");
    engine::GameObject* first = scene.createObject("First", &panel->transform());
    engine::GameObject* coins = scene.createObject("Coins", &panel->transform());
    engine::GameObject* row = scene.createObject("Row", &coins->transform());
    engine::GameObject* label = scene.createObject("Label", &row->transform());
    // Creating the element also runs Awake, once, so the label is found and the subscription made
    // by the time this returns.
    auto sub = game::UIChildViewBase::CreateElementWithGameObject<CoinLabel>(coins);
    EXPECT_EQ(sub->awakes, 1);
    EXPECT_EQ(sub->label, label);
    EXPECT_EQ(sub->FindChild("Row/Missing"), nullptr);

    sub->SendNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(50);
    EXPECT_EQ(sub->first, 50);
    EXPECT_EQ(sub->second, 0); // the second callback for the same id was dropped

    // Back is the first place among the siblings and front the last: with two children, index 0
    // and then index 1.
    sub->BringSelfToBack();
    EXPECT_EQ(panel->transform().child(0), &coins->transform());
    sub->BringSelfToFront();
    EXPECT_EQ(panel->transform().child(1), &coins->transform());
    EXPECT_EQ(panel->transform().child(0), &first->transform());

    sub->Destory();
    // The object can still send after Destory but no longer hears the message, so its total stays
    // at 50 instead of reaching 100.
    sub->SendNotificationMessage<LocalMessageType::CC_PLAYEGOLD_CHANGE>(50);
    EXPECT_EQ(sub->first, 50);
    EXPECT_TRUE(sub->MessageTypeDic().empty());
}

TEST_F(NoticeTest, SubViewRoutinesKeepRunningWhileItsObjectIsHidden) {
    engine::GameObject* hidden = runtime->scene().createObject("Hidden");
    auto sub = game::UIChildViewBase::CreateElementWithGameObject<game::UIChildViewBase>(hidden);
    // Hidden before the routine starts, so both starting and running must work without an active
    // object.
    hidden->setActive(false);
    int ticks = 0;
    // The counter comes in as a parameter because a coroutine keeps its parameters in its own
    // frame, whereas captures live only as long as the lambda object. The loop has no end of its
    // own and runs until stopped.
    auto tick = [](int& n) -> engine::Routine {
        for (;;) {
            co_await engine::WaitForSecondsRealtime{0.5f};
            ++n;
        }
    };
    engine::RoutineHandle h = sub->StartCoroutine(tick(ticks));
    // Ticks fall at 0.5 s and 1.0 s; the extra 0.05 s keeps the second one clear of the edge.
    runtime->stepSeconds(1.05f);
    EXPECT_EQ(ticks, 2);
    sub->StopCoroutine(h);
    runtime->stepSeconds(1.0f);
    EXPECT_EQ(ticks, 2);
    engine::RoutineHandle none;
    sub->StopCoroutine(none); // stopping nothing does nothing
}

} // namespace
