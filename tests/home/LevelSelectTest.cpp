/*
 * Checks how the highest level reached decides which chapter cards are open, how the carousel
 * moves between them, and what the start button does with stamina. The stored level is written
 * before the home screen first opens, so the fixtures here differ in the level they pass. Choosing
 * a card goes from the carousel through its action to the battle view, whose title and start
 * button then match the card.
 */
#include "HomeFixture.h"

#include "engine/scene/Transform.h"
#include "game/battle/GameManger.h"
#include "game/data/PlayerModel.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/stamina/BuyTiliViewModule.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game::LocalMessageType;

struct UnlockCase {
    int highestLevel;       // 0: a fresh game (key absent)
    int restCard;           // where the carousel rests on opening
    std::vector<bool> open; // each card's open state
    // GoogleTest finds this by its name and argument types and prints it for a failing case;
    // without it the case would appear as raw bytes.
    friend void PrintTo(const UnlockCase& c, std::ostream* os) { *os << "highest level " << c.highestLevel; }
};

class LevelSelectUnlock : public ::testing::TestWithParam<UnlockCase>, public HomeFixture {
protected:
    // The level has to reach the base constructor, which stores it before the first frame opens
    // the home screen; GoogleTest has already set the parameter by then.
    LevelSelectUnlock() : HomeFixture(GetParam().highestLevel) {}
};

// Card i is open when i is at most the highest level divided by 5, rounded down, except the last
// card: 9 gives 1, so cards 0 and 1 open; 25 gives 5, yet card 5 stays locked and the carousel
// rests on 4.
TEST_P(LevelSelectUnlock, CardsOpenUpToHighestLevelOverFiveAndTheLastNever) {
    const UnlockCase& c = GetParam();
    ASSERT_TRUE(views().IsOpened(game::ViewNames::HomeViewModel));
    EXPECT_EQ(home().currentID, 2);
    EXPECT_EQ(carousel().currentIndex, c.restCard);
    ASSERT_EQ(carousel().itemList.size(), c.open.size());
    for (size_t i = 0; i < c.open.size(); ++i) {
        game::BattleItem& card = *carousel().itemList[i];
        EXPECT_EQ(card.image3->gameObject().activeSelf(), !c.open[i]) << "lock of card " << i;
        EXPECT_EQ(card.image1->color.r, c.open[i] ? 1.0f : 0.65f) << "tint of card " << i;

        carousel().SetIndex(static_cast<int>(i));
        const std::string title =
            i == c.open.size() - 1 ? "Comming soon..." : "Level " + std::to_string(i + 1);
        EXPECT_EQ(battle().level->text(), title);
        EXPECT_EQ(battle().startBtn->interactable(), c.open[i]) << "start on card " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    HighestLevels, LevelSelectUnlock,
    ::testing::Values(UnlockCase{0, 0, {true, false, false, false, false, false}},
                      UnlockCase{4, 0, {true, false, false, false, false, false}},
                      UnlockCase{5, 1, {true, true, false, false, false, false}},
                      UnlockCase{
                          9, 1, {true, true, false, false, false, false}}, // lost on chapter 2's last level
                      UnlockCase{25, 4, {true, true, true, true, true, false}}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) {
        // These become part of the test names, which must be unique, so no two cases may share a
        // highest level.
        return "HighestLevel" + std::to_string(info.param.highestLevel);
    });

class LevelSelectTest : public ::testing::Test, public HomeFixture {
protected:
    LevelSelectTest() : HomeFixture(25) {}
};

TEST_F(LevelSelectTest, SwipeOfFiftyPixelsMovesOneCardAndShorterOnesSlideBack) {
    struct Swipe {
        int from;
        float dx;
        int to;
    };
    // The limit of 50 is inclusive: 49 slides back, while 50 to the left goes from card 2 to 3.
    // The 300-pixel rows hit the ends, and being past the 200 that turns a page, they also show
    // that the carousel keeps the swipe to itself.
    const Swipe swipes[] = {{2, -49, 2}, {2, 49, 2}, {2, -50, 3}, {2, 50, 1}, {0, 300, 0}, {5, -300, 5}};
    for (const Swipe& s : swipes) {
        carousel().SetIndex(s.from);
        drag(centreOf(carousel().sc->gameObject()), s.dx);
        EXPECT_EQ(carousel().currentIndex, s.to) << "from " << s.from << " by " << s.dx;
        EXPECT_NEAR(carousel().rt->anchoredPosition().x, -364.0f * static_cast<float>(s.to), 0.5f)
            << "the strip rests on the card";
        EXPECT_NEAR(carousel().itemList[static_cast<size_t>(s.to)]->rt->transform().localScale().x, 1.0f,
                    1e-3);
        EXPECT_EQ(home().currentID, 2) << "a swipe on the carousel leaves the page alone";
    }
}

TEST_F(LevelSelectTest, CardScaleFollowsTheStripLinearlyBetweenCentreAndOneStep) {
    game::HomeKit::SetStripX(*carousel().rt, -182.0f); // half a step past card 0
    carousel().RefreshItems();
    // Scale falls from 1 at the centre to 0.6 at one step of 364. At half a step cards 0 and 1 are
    // both 1 - 0.4 * 0.5 = 0.8, and the others, at least 1.5 steps away, stay at 0.6.
    const float expected[] = {0.8f, 0.8f, 0.6f, 0.6f, 0.6f, 0.6f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(carousel().itemList[i]->rt->transform().localScale().x, expected[i], 1e-4)
            << "card " << i;
    }
    // The same curve with the offset given as positive: a quarter step past card 2 is 1 - 0.4 *
    // 0.25 = 0.9.
    EXPECT_NEAR(game::HomeKit::CardScale(364.0f * 2 + 91.0f, 2, 364.0f), 0.9f, 1e-4);
}

TEST_F(LevelSelectTest, ChoosingAnOpenCardSetsTheChapterFirstLevel) {
    int chosen = 0;
    // The replacement has to call BattleCenterBlock itself, or the battle view would not hear of
    // the choice and the currentLevel check would fail.
    carousel().action = [&](int index, bool open, bool last) {
        battle().BattleCenterBlock(index, open, last);
        chosen = index;
    };
    carousel().SetIndex(3);
    EXPECT_EQ(chosen, 3);
    EXPECT_EQ(battle().currentLevel, 3);
    // Coming back to the page shows the card last looked at, never one past the highest open chapter.
    battle().ViewEnter();
    EXPECT_EQ(carousel().currentIndex, 3);
}

class FreshLevelSelectTest : public ::testing::Test, public HomeFixture {};

TEST_F(FreshLevelSelectTest, WonFirstChapterOpensCardOneWhenHomeReturns) {
    carousel().SetIndex(0);
    game::UIManager::CloseView(game::ViewNames::HomeViewModel);
    // The results pay-out stores the highest level and announces the unlock before home reopens.
    game::PlayerDataModule::SetInt(game::PlayerDataKey::player_max_level_11_18_1, 5);
    start.hub->Post<LocalMessageType::CC_UNLOCK_LEVEL>();
    game::UIManager::OpenView(game::ViewNames::HomeViewModel, true);
    runtime->step();

    EXPECT_EQ(home().currentID, 2);
    EXPECT_EQ(carousel().currentIndex, 1);
    EXPECT_EQ(battle().level->text(), "Level 2");
    EXPECT_TRUE(battle().startBtn->interactable());
    EXPECT_FALSE(carousel().itemList[1]->image3->gameObject().activeSelf());
    EXPECT_TRUE(carousel().itemList[2]->image3->gameObject().activeSelf());
}

TEST_F(FreshLevelSelectTest, StartSpendsOneStaminaPointAndStartsTheRefillClock) {
    ASSERT_EQ(game::PlayerModel::self->spirit, 4);
    tap(*battle().startBtn);
    EXPECT_EQ(game::PlayerModel::self->spirit, 3);
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::spiritcount, 0), 1);
    auto& spirit = *home().mHomeHeadView->mSpiritView;
    EXPECT_EQ(spirit.text->text(), "3/4");
    EXPECT_NEAR(spirit.TimeSpanForDateTime(), 1800.0, 1.0);
}

TEST_F(FreshLevelSelectTest, StartWithNoStaminaOffersStaminaAndSpendsNothing) {
    game::PlayerModel::self->AddSpirit(-4);
    int spends = 0;
    // Added after the stamina was emptied, so that change is not counted and a count can only come
    // from the tap.
    start.hub->AddObserver<LocalMessageType::CC_Spirit_CHNAGE>(this, [&] { ++spends; });
    tap(*battle().startBtn);
    EXPECT_EQ(spends, 0);
    EXPECT_EQ(game::PlayerModel::self->spirit, 0);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::BuyTiliViewModule));
    EXPECT_TRUE(views().GetViewModule<game::BuyTiliViewModule>(game::ViewNames::BuyTiliViewModule)->enterGame)
        << "a refill there goes straight into the battle";
    EXPECT_TRUE(views().IsOpened(game::ViewNames::HomeViewModel));
    EXPECT_FALSE(views().IsOpened(game::ViewNames::AlertViewModule));
}

TEST_F(FreshLevelSelectTest, BackKeyQuitsOnlyWhileTheHomeScreenIsOpen) {
    runtime->scene().createObject("GameManger")->addComponent<game::GameManger>();
    runtime->step();
    struct Case {
        bool homeOpen;
        bool quits;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        // Drops the request of an earlier case, so each one is judged by its own key press; the
        // key is released at the end so that the next case presses it afresh.
        runtime->device().clearQuit();
        if (c.homeOpen) {
            game::UIManager::OpenView(game::ViewNames::HomeViewModel, true);
        } else {
            game::UIManager::CloseView(game::ViewNames::HomeViewModel);
        }
        runtime->input().injectKeyDown(engine::Key::Escape);
        runtime->step();
        runtime->input().injectKeyUp(engine::Key::Escape);
        runtime->step();
        EXPECT_EQ(runtime->device().quitRequested(), c.quits) << "home open: " << c.homeOpen;
    }
}

} // namespace
