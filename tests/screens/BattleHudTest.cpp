/*
 * Drives the battle bar, the pause screen, the shield button and the heal offer with taps and
 * stepped frames, then checks the texts, the open views, the player's state and the advert
 * reports. The tests lean on the shared battle fixture: a view is opened, fetched by name, and its
 * public widgets are tapped or read. Count-ups and countdowns need the runtime stepped before
 * their result can be checked. The fixture's healthShown list collects the show and hide calls for
 * the health bars, so tests clear it just before the action they measure. The heal offer has two
 * fixtures, one where the test reports a finished advert itself and one that plays a simulated
 * advert.
 */
#include "BattleHudFixture.h"

#include "engine/ui/UISystem.h"
#include "game/frame/ViewTools.h"
#include "game/screens/battle/AddHpView.h"
#include "game/screens/battle/PausedView.h"
#include "game/screens/battle/PlayerSkillViewModule.h"
#include "game/services/SDKManager.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"

namespace {

TEST_F(BattleHudTest, TheBarLightsOneMarkerPerLevelPlayedInTheChapter) {
    // Chapters are five levels long and a full chapter lights all five markers, so lit is (level -
    // 1) % 5 + 1. Level 7 gives 6 % 5 + 1 = 2, while level 10 gives 9 % 5 + 1 = 5 and not 0.
    struct Case {
        int level;
        int lit;
    };
    for (const Case c : {Case{1, 1}, Case{5, 5}, Case{7, 2}, Case{10, 5}, Case{15, 5}, Case{23, 3}}) {
        // The level is set before the bar opens, because the markers are read straight after
        // opening with no frame stepped in between.
        level = c.level;
        game::GameHeadView* head = openBattleBar();
        ASSERT_EQ(head->groupList.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(head->groupList[i]->activeSelf(), i < c.lit) << "level " << c.level << " marker " << i;
        }
    }
}

TEST_F(BattleHudTest, CoinsCountUpByAFifthOfTheAmountEachFrameAndAddingNothingShowsThePlusTotal) {
    game::GameHeadView* head = openBattleBar();
    head->InitMoney();
    EXPECT_EQ(head->text->text(), "0");
    head->SetMoney(120);
    // Thirty frames are more than the count-up takes, so the text has settled at 120 before the
    // next amount is measured from it.
    runtime->stepFrames(30);
    ASSERT_EQ(head->text->text(), "120");

    head->SetMoney(50);
    // The total jumps at once and only the text lags behind it, so code that needs the real amount
    // must read currentMoney and not the label.
    EXPECT_EQ(head->currentMoney, 170);
    EXPECT_EQ(head->text->text(), "120"); // the first step lands at the end of the frame
    std::vector<std::string> shown;
    // Adding 50 moves the text by 2 a frame, which takes 25 frames: index 23 shows 120 + 24 * 2 =
    // 168 and index 24 shows 170. The 26th frame proves that the count stops there and does not
    // overshoot.
    for (int i = 0; i < 26; ++i) {
        runtime->step();
        shown.push_back(head->text->text());
    }
    EXPECT_EQ(shown[0], "122");
    EXPECT_EQ(shown[1], "124");
    EXPECT_EQ(shown[23], "168");
    EXPECT_EQ(shown[24], "170");
    EXPECT_EQ(shown[25], "170");

    // An amount of zero starts no count-up: the label changes at once, with no frame stepped, and
    // takes the plus form of the unchanged total.
    head->SetMoney(0);
    EXPECT_EQ(head->text->text(), "+ 170");
}

TEST_F(BattleHudTest, AQuickSecondAmountAndANewBattleAreNotOverwrittenByAnOlderCountUp) {
    game::GameHeadView* head = openBattleBar();
    head->InitMoney();
    head->SetMoney(100);
    runtime->stepFrames(3);
    // The second amount arrives three frames into the first count-up. If both kept writing the
    // label, the older one could finish last and leave a wrong total, so only 100 + 30 may remain.
    head->SetMoney(30);
    runtime->stepFrames(40);
    EXPECT_EQ(head->text->text(), "130");

    head->SetMoney(250);
    runtime->stepFrames(2);
    // The reset comes while the label is still counting towards 130 + 250 = 380. The 40 frames
    // that follow give a leftover count-up time to write over the zero, which it must not do.
    head->InitMoney();
    runtime->stepFrames(40);
    EXPECT_EQ(head->currentMoney, 0);
    EXPECT_EQ(head->text->text(), "0");
}

TEST_F(BattleHudTest, PauseStopsTheGameAndHidesTheBattleScreensUntilContinue) {
    game::GameHeadView* head = openBattleBar();
    tap(head->btn);
    auto* paused = view<game::PausedView>(ViewNames::PausedView);
    ASSERT_TRUE(opened(ViewNames::PausedView));
    EXPECT_EQ(views().PanelRoot(ViewNames::PausedView)->transform().parent(), views().HealthbarCanvas());
    EXPECT_EQ(paused->text->text(), "Paused");
    EXPECT_TRUE(game::GameManger::self->pause);
    EXPECT_EQ(runtime->scene().time().timeScale(), 0.0f);
    EXPECT_FALSE(opened(ViewNames::GameHeadView));
    EXPECT_FALSE(opened(ViewNames::PlayerSkillViewModule));

    // The tap has to work while the time scale is 0, so the pause screen's buttons must not depend
    // on scaled time.
    tap(paused->btn);
    EXPECT_FALSE(opened(ViewNames::PausedView));
    EXPECT_FALSE(game::GameManger::self->pause);
    EXPECT_EQ(runtime->scene().time().timeScale(), 1.0f);
    EXPECT_TRUE(opened(ViewNames::GameHeadView));
    EXPECT_TRUE(opened(ViewNames::PlayerSkillViewModule));
    EXPECT_EQ(views().PanelRoot(ViewNames::PlayerSkillViewModule)->transform().parent(),
              views().HealthbarCanvas());
    EXPECT_FALSE(opened(ViewNames::NewPlayerTipsViewModule)); // it was not open before the pause
}

TEST_F(BattleHudTest, PausingHidesTheNewPlayerHintAndContinuingBringsItBack) {
    game::GameHeadView* head = openBattleBar();
    game::UIManager::OpenView(ViewNames::NewPlayerTipsViewModule, true);
    tap(head->btn);
    auto* paused = view<game::PausedView>(ViewNames::PausedView);
    // The pause screen remembers whether the hint was open when it hid it. Continuing relies on
    // this flag, which is why the hint stays closed in the test before this one and returns here.
    EXPECT_TRUE(paused->NewPlayerTipsViewModuleOpen);
    EXPECT_FALSE(opened(ViewNames::NewPlayerTipsViewModule));
    tap(paused->btn);
    EXPECT_TRUE(opened(ViewNames::NewPlayerTipsViewModule));
}

TEST_F(BattleHudTest, HomeFromPauseHidesTheBarsAndLeavesTheBattleRunningAgain) {
    game::GameHeadView* head = openBattleBar();
    tap(head->btn);
    // Pausing may already have reported to the list, so it is emptied here. The first entry after
    // the tap then belongs to the home button, and it must be a hide.
    healthShown.clear();
    tap(view<game::PausedView>(ViewNames::PausedView)->returnBtn);
    ASSERT_FALSE(healthShown.empty());
    EXPECT_FALSE(healthShown.front());
    EXPECT_FALSE(opened(ViewNames::PausedView));
    EXPECT_FALSE(opened(ViewNames::GameHeadView));
    EXPECT_EQ(game::GameManger::outcome, game::BattleOutcome::LeftHome);
    // Leaving must undo the pause's time scale of 0, or whatever comes after the battle would
    // stand still.
    EXPECT_EQ(runtime->scene().time().timeScale(), 1.0f);
}

TEST_F(BattleHudTest, TheBattleScreensCatchTouchesOnlyOnTheirButtons) {
    game::GameHeadView* head = openBattleBar();
    auto* skill = view<game::PlayerSkillViewModule>(ViewNames::PlayerSkillViewModule);
    runtime->step();
    // Corners 0 and 2 are diagonal opposites, so their average is the middle of the widget's box
    // in screen coordinates.
    auto centre = [](engine::Component& c) {
        engine::Vec3 k[4];
        c.gameObject().getComponent<engine::RectTransform>()->worldCorners(k);
        return engine::Vec2{(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
    };
    engine::UISystem& ui = engine::uiSystem(runtime->scene());
    EXPECT_TRUE(ui.isPointerOverUI(runtime->scene(), centre(*head->btn)));
    EXPECT_TRUE(ui.isPointerOverUI(runtime->scene(), centre(*skill->shieldBtn)));
    // The coin count, the chapter markers and the open field leave the finger to the gun.
    EXPECT_FALSE(ui.isPointerOverUI(runtime->scene(), centre(*head->text)));
    EXPECT_FALSE(
        ui.isPointerOverUI(runtime->scene(), centre(*head->groupList[0]->getComponent<engine::Image>())));
    EXPECT_FALSE(ui.isPointerOverUI(runtime->scene(), {360, 640}));
}

// The parameter is the screen's width and height in pixels.
class TallScreenTest : public BattleHudTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The bar's parts and the pause screen's home button sit 30 units lower on a screen of 1:2 or taller.
TEST_P(TallScreenTest, TheBarAndTheHomeButtonMoveDownOnTallScreens) {
    const auto [width, height] = GetParam();
    runtime->device().setScreenSize(width, height);
    // The limit is inclusive: 1080 / 2160 is exactly 0.5 and already drops by 30, 1080 / 2340 is
    // about 0.46 and drops too, and 720 / 1280 is about 0.56 and stays.
    const float drop = static_cast<float>(width) / static_cast<float>(height) <= 0.5f ? 30.0f : 0.0f;
    openBattleBar();
    game::UIManager::OpenView(ViewNames::PausedView, false);
    runtime->step();
    // Finds a part by its object name inside the view's panel and returns its anchored height, so
    // renaming a part in the template breaks these checks.
    auto y = [](std::string_view view, const char* name) -> float {
        engine::GameObject* root = game::Singleton<game::ViewModuleManager>::GetSingleton().PanelRoot(view);
        return game::ViewTools::CollectAllGameObjects(*root)
            .at(name)
            ->getComponent<engine::RectTransform>()
            ->anchoredPosition()
            .y;
    };
    // Each moved part against a neighbour that stays where the template puts it.
    EXPECT_NEAR(y(ViewNames::GameHeadView, "Left") - y(ViewNames::GameHeadView, "Track"), -drop, 0.01f);
    // With no drop the part lies 40 below the track; on a tall screen it lies 70 below. The
    // constants in these checks are the template's own offsets.
    EXPECT_NEAR(y(ViewNames::GameHeadView, "Bg") - y(ViewNames::GameHeadView, "Track"), -40.0f - drop, 0.01f);
    EXPECT_NEAR(y(ViewNames::GameHeadView, "Right") - y(ViewNames::GameHeadView, "Track"), 8.0f - drop,
                0.01f);
    EXPECT_NEAR(y(ViewNames::PausedView, "Button") - y(ViewNames::PausedView, "ContinueBtn"), -140.0f - drop,
                0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TallScreenTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2160},
                                           std::pair{1080, 2340}));

TEST_F(BattleHudTest, EveryShieldPressGivesThreeSecondsFromThatPress) {
    openBattleBar();
    auto* skill = view<game::PlayerSkillViewModule>(ViewNames::PlayerSkillViewModule);
    ASSERT_NE(skill->ring, nullptr);
    EXPECT_FLOAT_EQ(skill->ring->fillAmount, 0.0f);
    tap(skill->shieldBtn);
    EXPECT_TRUE(player->invincible);
    runtime->stepSeconds(2.0f);
    // Two of the three seconds have gone, so a third of the ring is left. The tolerance of 0.03
    // allows for about 0.09 seconds of frame rounding.
    EXPECT_NEAR(skill->ring->fillAmount, 1.0f / 3.0f, 0.03f);
    tap(skill->shieldBtn); // no cool-down: the second press restarts the three seconds
    EXPECT_NEAR(skill->ring->fillAmount, 1.0f, 0.03f);
    // This is 4.5 seconds after the first press but 2.5 after the second, so the shield is still
    // up only if the second press replaced the first timer. Another 0.6 seconds makes 3.1 and ends
    // it.
    runtime->stepSeconds(2.5f);
    EXPECT_TRUE(player->invincible);
    runtime->stepSeconds(0.6f);
    EXPECT_FALSE(player->invincible);
    EXPECT_FLOAT_EQ(skill->ring->fillAmount, 0.0f);
}

TEST_F(BattleHudTest, TheShieldEndsWhenThePlayerLeavesForHomeWhileItRuns) {
    game::GameHeadView* head = openBattleBar();
    tap(view<game::PlayerSkillViewModule>(ViewNames::PlayerSkillViewModule)->shieldBtn);
    // Two seconds of shield are left at this point, so when it is found off after going home,
    // leaving has ended it and not the timer.
    runtime->stepSeconds(1.0f);
    ASSERT_TRUE(player->invincible);
    tap(head->btn); // pause
    tap(view<game::PausedView>(ViewNames::PausedView)->returnBtn);
    EXPECT_FALSE(player->gameObject().activeSelf()) << "home switches the player off";
    EXPECT_FALSE(player->invincible) << "the shield does not outlive its timer";
    // Back in the next battle the player takes hits again.
    player->gameObject().setActive(true);
    // Longer than the two seconds that were left, so a timer that survived the trip home would
    // show itself here.
    runtime->stepSeconds(3.0f);
    EXPECT_FALSE(player->invincible);
}

TEST(HealOfferScene, FollowsTheLevelAndTheMultiplier) {
    using game::AdsScenes;
    // Levels 2 to 4 have a placement for each of the multipliers 2 and 3. The last three cases
    // check that a level or multiplier outside that range gives None.
    struct Case {
        int level, beishu;
        AdsScenes scenes;
    };
    for (const Case c :
         {Case{2, 2, AdsScenes::level2Ad_2}, Case{2, 3, AdsScenes::level2Ad_3},
          Case{3, 2, AdsScenes::level3Ad_2}, Case{3, 3, AdsScenes::level3Ad_3},
          Case{4, 2, AdsScenes::level4Ad_2}, Case{4, 3, AdsScenes::level4Ad_3}, Case{1, 2, AdsScenes::None},
          Case{5, 3, AdsScenes::None}, Case{3, 4, AdsScenes::None}}) {
        EXPECT_EQ(game::HealOfferScene(c.level, c.beishu), c.scenes) << c.level << " x" << c.beishu;
    }
}

class HealOfferTest : public BattleHudTest {
protected:
    HealOfferTest() {
        // The high maximum leaves room above 30, because a heal cut off by it would spoil the
        // ratios the tests compare.
        player->maxHp = 1000;
        player->Health = 30;
        game::UIManager::OpenView(ViewNames::AddHpView, true);
        offer = view<game::AddHpView>(ViewNames::AddHpView);
        // Opening the offer has just reported a hide, which would otherwise be counted in the
        // tests.
        healthShown.clear();
    }
    game::AddHpView* offer = nullptr;
};

TEST_F(HealOfferTest, ShowsTheOfferAndReportsItsPlacement) {
    // The arguments are the heal amount, the level and the multiplier. The last two choose the
    // placement that is reported, so 3 and 3 give scene 14 while 2 and 2 give scene 11.
    offer->InitData(45, 3, 3);
    EXPECT_EQ(offer->addHp->text(), "+45");
    EXPECT_EQ(offer->beishuText->text(), "X 3");
    offer->InitData(45, 2, 2);
    EXPECT_EQ(offer->beishuText->text(), "X 2");
    EXPECT_EQ(reports("voltarro_ads"),
              (std::vector<std::string>{"scenes=14&action=1&source=0", "scenes=11&action=1&source=0"}));
}

TEST_F(HealOfferTest, TheDeclineButtonAppearsAfterTwoSecondsOfRealTimeEvenWhilePaused) {
    offer->InitData(45, 3, 3);
    // Freezing scaled time shows that the wait does not use it: the button is still hidden at 1.9
    // seconds and is there at 2.25.
    runtime->scene().time().setTimeScale(0.0f);
    ASSERT_FALSE(offer->noBtn->gameObject().activeSelf());
    runtime->stepSeconds(1.9f);
    EXPECT_FALSE(offer->noBtn->gameObject().activeSelf());
    runtime->stepSeconds(0.35f);
    EXPECT_TRUE(offer->noBtn->gameObject().activeSelf());
}

TEST_F(HealOfferTest, OnlyItsOwnFinishedAdvertHealsTimesTheMultiplier) {
    offer->InitData(45, 3, 3);
    tap(offer->doubleBtn); // no advert is ready: nothing happens
    EXPECT_TRUE(opened(ViewNames::AddHpView));
    // This advert belongs to another placement. The offer must compare the finished placement with
    // its own, or any advert would pay out the heal.
    finishAdvert(game::AdsScenes::buffAd);
    EXPECT_TRUE(opened(ViewNames::AddHpView));
    EXPECT_EQ(player->Health, 30);

    finishAdvert(game::AdsScenes::level3Ad_3);
    EXPECT_FALSE(opened(ViewNames::AddHpView));
    const int tripled = player->Health - 30;
    EXPECT_GT(tripled, 0);
    EXPECT_EQ(healthShown, (std::vector<bool>{true})); // the bars come back with the offer gone

    // A second report of the same advert finds the offer closed and heals nobody again.
    finishAdvert(game::AdsScenes::level3Ad_3);
    EXPECT_EQ(player->Health - 30, tripled);

    // Declining the next offer heals a third of that.
    player->Health = 30;
    game::UIManager::OpenView(ViewNames::AddHpView, true);
    offer->InitData(45, 3, 3);
    // The decline button is hidden for the first two seconds, so the wait has to pass before it
    // can be tapped.
    runtime->stepSeconds(2.3f);
    tap(offer->noBtn);
    EXPECT_FALSE(opened(ViewNames::AddHpView));
    // Multiplying the small heal, rather than dividing the large one, keeps the comparison exact
    // in whole numbers.
    EXPECT_EQ((player->Health - 30) * 3, tripled);
    EXPECT_EQ(reports("voltarro_ads").back(), "scenes=14&action=5&source=0");
}

// Runs the simulated adverts from loading to closing. The offer is not opened here, because the
// test first has to wait for an advert to be ready.
class HealOfferAdvertTest : public BattleHudTest {
protected:
    HealOfferAdvertTest() : BattleHudTest(sdk::SdkMode::Simulated) {
        player->maxHp = 1000;
        player->Health = 30;
    }
};

TEST_F(HealOfferAdvertTest, AnAdvertWatchedToTheEndHealsTwiceWhatDecliningDoes) {
    // Loading takes some frames, so this waits for at most 300 of them; the assertion after it
    // tells a timeout from a later failure.
    for (int i = 0; i < 300 && !game::SDKManager::IsRewardedVideoReady(); ++i) {
        runtime->step();
    }
    ASSERT_TRUE(game::SDKManager::IsRewardedVideoReady());
    game::UIManager::OpenView(ViewNames::AddHpView, true);
    auto* offer = view<game::AddHpView>(ViewNames::AddHpView);
    offer->InitData(45, 4, 2);
    tap(offer->doubleBtn);
    sdk::AdOverlay* overlay = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(overlay, nullptr) << "the advert plays";
    runtime->stepSeconds(5.5f);
    EXPECT_TRUE(opened(ViewNames::AddHpView)) << "nothing is paid while the advert plays";
    // Payment hangs on closing the advert, not on its running time: after 5.5 seconds the offer is
    // still open, and it closes only after this tap.
    tap(overlay->closeButton());
    runtime->stepSeconds(0.5f);
    EXPECT_FALSE(opened(ViewNames::AddHpView));
    const int doubled = player->Health - 30;

    // Both heals start from 30, so the two differences can be compared directly.
    player->Health = 30;
    game::UIManager::OpenView(ViewNames::AddHpView, true);
    offer->InitData(45, 4, 2);
    runtime->stepSeconds(2.3f);
    tap(offer->noBtn);
    EXPECT_EQ(doubled, 2 * (player->Health - 30));
    const auto ads = reports("voltarro_ads");
    EXPECT_NE(std::find(ads.begin(), ads.end(), "scenes=15&action=3&source=0"), ads.end())
        << "the advert was shown";
}

TEST_F(HealOfferTest, OpeningHidesTheHealthBars) {
    // The fixture has already opened the offer, so it is closed and the list emptied to leave
    // exactly one report from the new opening.
    game::UIManager::CloseView(ViewNames::AddHpView);
    healthShown.clear();
    game::UIManager::OpenView(ViewNames::AddHpView, true);
    EXPECT_EQ(healthShown, (std::vector<bool>{false}));
    EXPECT_FALSE(offer->getBtn->gameObject().activeSelf()); // "Get" has no action and is not offered
}

} // namespace
