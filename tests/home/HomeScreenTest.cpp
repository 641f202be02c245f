/*
 * Starts the game anew for each screen test and drives the home screen through tab presses, swipes
 * and direct calls, then reads back the current page, the strip's position and the tab colours.
 * Pages sit side by side on one strip, 720 apart, so page 3 rests at -2160. The shop also
 * remembers which source sent the player there, and falls back to Money when that is forgotten.
 * The last test needs no running game and checks the timed-reward rule by its arguments alone.
 */
#include "HomeFixture.h"

#include "engine/scene/Transform.h"
#include "game/data/PlayerModel.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/HomeHeadView.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/home/TabBarView.h"

#include <string>
#include <vector>

namespace {

using game::LocalMessageType;

// Uses the fixture's default arguments, so the highest-level key is absent and each test begins
// from a first start.
class HomeScreenTest : public ::testing::Test, public HomeFixture {
protected:
    float stripX() { return home().mCenterView->content->anchoredPosition().x; }
    // Reads the highlight as the player sees it: the image on the same object as the tab's
    // ButtonState must have exactly the colour of lan2.
    bool tabSelected(int page) {
        auto* state = home()
                          .mTabBarView->list[static_cast<size_t>(page)]
                          ->gameObject()
                          .getComponent<game::ButtonState>();
        return state->gameObject().getComponent<engine::Image>()->color == state->lan2.color;
    }
};

TEST_F(HomeScreenTest, OpensOnTheLevelSelectWithItsTabHighlighted) {
    EXPECT_EQ(home().currentID, 2);
    EXPECT_FLOAT_EQ(stripX(), -720.0f * 2);
    for (int page = 0; page < 5; ++page) {
        EXPECT_EQ(tabSelected(page), page == 2) << "tab " << page;
    }
    // Pages and tabs stand in index order whatever the template's order.
    const char* pages[] = {"powerview", "gunview", "battleview", "shopview", "settingview"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(home().mCenterView->viewList[static_cast<size_t>(i)]->gameObject->name(), pages[i]);
        EXPECT_EQ(
            home().mCenterView->viewList[static_cast<size_t>(i)]->gameObject->transform().siblingIndex(), i);
    }
    // Object names do not follow the index: Button2 is tab 0 and Button1 is tab 1, so pick a tab
    // by its place in the list, not by its name.
    EXPECT_EQ(home().mTabBarView->list[1]->gameObject().name(), "Button1"); // guns
    EXPECT_EQ(home().mTabBarView->list[0]->gameObject().name(), "Button2"); // upgrades
}

TEST_F(HomeScreenTest, TabsSlideToTheirPageAndReopeningReturnsToTheLevelSelect) {
    tap(*home().mTabBarView->list[3]);
    runtime->stepSeconds(0.3f);
    EXPECT_EQ(home().currentID, 3);
    EXPECT_FLOAT_EQ(stripX(), -720.0f * 3);
    EXPECT_TRUE(tabSelected(3));

    // Another screen sends the player to the shop with its source; a tab press on the current page
    // keeps it (no exit), reopening the home screen leaves the shop and forgets it.
    home().mCenterView->mShopView->mShopViewSource = game::AdsScenes::Power;
    home().TabBarBlock(3);
    EXPECT_EQ(home().mCenterView->mShopView->mShopViewSource, game::AdsScenes::Power);
    game::UIManager::OpenView(game::ViewNames::HomeViewModel, true);
    EXPECT_EQ(home().currentID, 2);
    EXPECT_FLOAT_EQ(stripX(), -720.0f * 2);
    EXPECT_TRUE(tabSelected(2));
    EXPECT_EQ(home().mCenterView->mShopView->mShopViewSource, game::AdsScenes::Money);
}

TEST_F(HomeScreenTest, OpenShopLandsOnTheShopWithItsSourceAndInitViewOnItResetsIt) {
    game::UIManager::OpenShop(game::AdsScenes::shopTili);
    EXPECT_EQ(home().currentID, 3);
    EXPECT_EQ(home().mCenterView->mShopView->mShopViewSource, game::AdsScenes::shopTili);
    // Jumping to the page already current runs its exit, which forgets the source.
    home().InitView(3);
    EXPECT_EQ(home().mCenterView->mShopView->mShopViewSource, game::AdsScenes::Money);
}

TEST_F(HomeScreenTest, SwipeOfTwoHundredPixelsTurnsThePageShorterOnesSnapBack) {
    struct Swipe {
        int from;
        float dx;
        int to;
    };
    // The limit of 200 is inclusive: 199 either way stays on page 2, while 200 to the right goes
    // back to page 1 and 200 to the left goes on to page 3. The last two rows push past the ends,
    // where pages 4 and 0 hold.
    const Swipe swipes[] = {{2, 199, 2}, {2, -199, 2}, {2, 200, 1}, {2, -200, 3}, {4, -200, 4}, {0, 200, 0}};
    engine::Transform* strip = &home().mCenterView->content->transform();
    for (const Swipe& s : swipes) {
        home().InitView(s.from);
        runtime->step();
        // Down on the page's lower part, clear of the carousel and the buttons.
        engine::GameObject& page = *home().mCenterView->viewList[static_cast<size_t>(s.from)]->gameObject;
        engine::Vec2 at = centreOf(page);
        at.y = 180.0f;
        // Starting at 600 or 100 leaves room for the full 200 pixels of travel on the 720-wide
        // page: the finger lifts at 400 or 300.
        at.x = s.dx < 0 ? 600.0f : 100.0f;
        drag(at, s.dx);
        EXPECT_EQ(home().currentID, s.to) << "from " << s.from << " by " << s.dx;
        EXPECT_NEAR(strip->gameObject().getComponent<engine::RectTransform>()->anchoredPosition().x,
                    -720.0f * static_cast<float>(s.to), 0.5f);
    }
}

TEST_F(HomeScreenTest, RedDotShowsForAnAffordableUpgradeAndClearsOnTheUpgradesPage) {
    engine::GameObject* dot = home().mTabBarView->redPoint;
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->activeSelf());
    start.hub->Post<LocalMessageType::CC_POWER_REDPOINT_OK>();
    EXPECT_TRUE(dot->activeSelf());
    home().TabBarBlock(1);
    EXPECT_TRUE(dot->activeSelf());
    home().TabBarBlock(0);
    EXPECT_FALSE(dot->activeSelf());
}

TEST_F(HomeScreenTest, CoinDisplayFollowsTheBalanceAndItsButtonOpensTheShop) {
    auto& money = *home().mHomeHeadView->mMoneyView;
    game::PlayerModel& player = *game::PlayerModel::self;
    // Taking away the whole balance first makes the later texts independent of the coins a new
    // player starts with: 0, then 1250, then 1250 - 1000 = 250.
    player.AddMoney(-player.money, 2, game::MoneyEnum::FinishGame);
    EXPECT_EQ(money.text->text(), "0");
    player.AddMoney(1250, 2, game::MoneyEnum::FinishGame);
    EXPECT_EQ(money.text->text(), "1250");
    player.AddMoney(-1000, 2, game::MoneyEnum::Spirit);
    EXPECT_EQ(money.text->text(), "250");

    tap(*money.Button);
    EXPECT_EQ(home().currentID, 3);
    EXPECT_EQ(home().mCenterView->mShopView->mShopViewSource, game::AdsScenes::Money);
}

TEST(TimedRewardOffer, NeedsAClaimableRewardAReadyAdvertAndAHundredFiftyCoinsWorth) {
    struct Case {
        bool canTake, advert;
        double hours;
        int perHour;
        bool offered;
    };
    // The worth is hours times coins per hour: 6 * 25 = 150 is just enough, 5.99 * 25 = 149.75 is
    // not. With the cap, 40 hours at 15 count as 10 * 15 = 150, while at 14 they give 140.
    // Negative hours give a negative worth, so no offer.
    const Case cases[] = {
        {true, true, 6.0, 25, true},    {true, true, 5.99, 25, false},
        {false, true, 10.0, 25, false}, {true, false, 10.0, 25, false},
        {true, true, 40.0, 15, true},   {true, true, 40.0, 14, false}, // at most 10 hours count
        {true, true, -3.0, 100, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(game::ShouldOfferTimedReward(c.canTake, c.advert, c.hours, c.perHour), c.offered)
            << c.canTake << c.advert << " " << c.hours << " h at " << c.perHour;
    }
}

} // namespace
