/*
 * Plays the shop through its pilot and checks what the pilot decides, what it presses and which
 * coins arrive. The first group writes coin and advert counts into the saved data and compares the
 * pilot's yes or no on a shop visit. The second runs whole errands, one pilot call and one runtime
 * step per frame, then reads the money, the stored counters and the captured reports. The last
 * lets the home pilot send its own shop pilot before it presses start. The saved data is shared by
 * game and pilot, so it is set before the pilot is asked.
 */
#include "../home/ShopFixture.h"

#include "game/autopilot/HomePilot.h"
#include "game/autopilot/ShopPilot.h"
#include "game/data/UpgradePrices.h"

#include <algorithm>

namespace {

using game::AdsScenes;
using game::PlayerDataKey;
using game::ShopPilot;
using Result = ShopPilot::Result;

// One question to the pilot. Both advert counts matter: the first limits how many adverts can
// still be watched, the second raises what the next one brings.
struct ReachCase {
    int coins;
    int price;
    int advertsLeft;
    int advertsPaid;
    bool justOutOfReach;
};

class ShopPilotReachTest : public ::testing::TestWithParam<ReachCase>, public ShopFixture {};

// On a fresh game the five adverts of the day bring 100 + 150 + 200 + 250 + 300 coins.
TEST_P(ShopPilotReachTest, JustOutOfReachIsShortByLessThanTheAdvertsLeftTodayWouldBring) {
    const ReachCase& c = GetParam();
    game::PlayerModel::self->AddMoney(c.coins, 0, game::MoneyEnum::Debug);
    game::PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_5, c.advertsLeft);
    game::PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_Add, c.advertsPaid);
    EXPECT_EQ(ShopPilot::JustOutOfReach(c.price), c.justOutOfReach);
    ShopPilot pilot;
    EXPECT_EQ(pilot.Wants(c.price), c.justOutOfReach);
    pilot.watchAdverts = false;
    EXPECT_FALSE(pilot.Wants(c.price)) << "without adverts the shop has nothing free";
    // Adverts stay off here, so a yes can come from purchases alone. With 900 coins against 1000
    // and no advert left, the answer turns from no to yes.
    pilot.acceptPurchases = true;
    EXPECT_EQ(pilot.Wants(c.price), c.coins < c.price) << "a paying player shops whenever short";
}

// The limit is strict: 999 lies below the 1000 coins of five adverts, 1000 does not. Holding 150
// against 150 is not short at all. The last two cases show one advert bringing more than 2000
// coins after 40 paid, but no more than 2100 after 41, where steady steps of 50 would have given
// 2150.
INSTANTIATE_TEST_SUITE_P(Cases, ShopPilotReachTest,
                         ::testing::Values(ReachCase{0, 150, 5, 0, true}, ReachCase{0, 999, 5, 0, true},
                                           ReachCase{0, 1000, 5, 0, false}, ReachCase{150, 150, 5, 0, false},
                                           ReachCase{900, 1000, 0, 0, false}, ReachCase{0, 2000, 1, 40, true},
                                           ReachCase{0, 2100, 1, 41, false}));

class ShopPilotTest : public ::testing::Test, public ShopFixture {
protected:
    // Runs the pilot's errand frame by frame until it ends or a minute of game time passes.
    Result errand(int price) {
        Result r = Result::Busy;
        // A stuck errand leaves the loop with Busy, which fails the callers' comparison with
        // Covered or GaveUp instead of hanging.
        for (int i = 0; i < 60 * 60 && r == Result::Busy; ++i) {
            r = pilot.TopUpFor(price, runtime->input());
            runtime->step();
        }
        return r;
    }
    // Counts the advert reports of one placement. The whole text must match, so a report with
    // another action or source does not count.
    int requested(int placement) {
        const auto all = reports("voltarro_ads");
        return static_cast<int>(
            std::count(all.begin(), all.end(), "scenes=" + std::to_string(placement) + "&action=3&source=0"));
    }
    ShopPilot pilot;
};

TEST_F(ShopPilotTest, OnAFreshGameItOpensTheShopAndWatchesAdvertsUntilTheUpgradeIsCovered) {
    const int price = *game::UpgradePrices::NextSkill(0);
    ASSERT_TRUE(ShopPilot::JustOutOfReach(price));
    EXPECT_EQ(errand(price), Result::Covered) << pilot.lastAction();
    // The first advert's 100 coins do not reach 150, the second makes it 250.
    EXPECT_EQ(pilot.advertsWatched(), 2);
    EXPECT_EQ(money(), 100 + 150);
    EXPECT_EQ(home().currentID, 3) << "opened from the coin display, there is no way back to follow";
    EXPECT_EQ(requested(6), 2);
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_5, -1), 3);
    EXPECT_EQ(pilot.purchasesMade(), 0);
}

TEST_F(ShopPilotTest, SentFromTheUpgradeButtonItFollowsTheWayBackToTheUpgradesPage) {
    // 50 coins plus the first advert's 100 meet the price of 150 exactly, so one advert is enough.
    game::PlayerModel::self->AddMoney(50, 0, game::MoneyEnum::Debug);
    game::UIManager::OpenShop(AdsScenes::Power); // what the upgrade button does when the coins are short
    EXPECT_EQ(errand(*game::UpgradePrices::NextSkill(0)), Result::Covered);
    EXPECT_EQ(pilot.advertsWatched(), 1);
    EXPECT_EQ(home().currentID, 0);
    // The placement follows the place the shop was opened from: 1 here, 6 when it is opened from
    // the coin display.
    EXPECT_EQ(requested(1), 1);
}

TEST_F(ShopPilotTest, WithAdvertsSkippedOrNoneComingItGivesUpWithoutSpendingAView) {
    pilot.watchAdverts = false;
    EXPECT_EQ(errand(150), Result::GaveUp);
    pilot.watchAdverts = true;
    // Now adverts are wanted but none can load. The counters below cover both errands, as the same
    // pilot runs them.
    runtime->device().setReachability(engine::Reachability::NotReachable);
    EXPECT_EQ(errand(150), Result::GaveUp) << "\"Preparing\" for longer than a person waits";
    EXPECT_EQ(pilot.advertsWatched(), 0);
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_5, -1), 5);
    EXPECT_EQ(money(), 0);
}

TEST_F(ShopPilotTest, ByDefaultItDeclinesEveryPurchase) {
    visitShop();
    scrollList(600);
    tap(*shop().m20000Button); // a purchase the pilot did not ask for waits for an answer
    ASSERT_NE(sdk::MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr);
    // With adverts off as well, nothing can bring coins, and the errand has to end by giving up
    // after the open dialog is answered.
    pilot.watchAdverts = false;
    EXPECT_EQ(errand(200000), Result::GaveUp);
    EXPECT_EQ(sdk::MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr) << "answered: cancelled";
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(pilot.purchasesMade(), 0);
    EXPECT_EQ(stored(PlayerDataKey::Player_WeekOpen, -1), 0);
}

TEST_F(ShopPilotTest, WithPurchasesAcceptedItBuysTheWeeklyPackFirstThenTheSmallestPackThatCovers) {
    pilot.watchAdverts = false;
    pilot.acceptPurchases = true;
    EXPECT_EQ(errand(20000), Result::Covered) << pilot.lastAction();
    EXPECT_EQ(pilot.purchasesMade(), 1);
    EXPECT_EQ(stored(PlayerDataKey::Player_WeekOpen, -1), 1);
    EXPECT_EQ(money(), 50000) << "the pack's coin gift";

    // Short by 150000 more: the remaining gifts are taken, then the pack of 150000.
    EXPECT_EQ(errand(200000), Result::Covered) << pilot.lastAction();
    // The count runs on over both errands: the weekly pack, then the coin pack. 50000 + 150000
    // meets 200000 exactly, so the other two gifts added no coins.
    EXPECT_EQ(pilot.purchasesMade(), 2);
    EXPECT_EQ(money(), 200000);
    EXPECT_EQ(game::PlayerModel::self->baseAtk, 30);
    EXPECT_FALSE(week().gameObject->activeSelf()) << "all three gifts claimed";
    const auto neigou = reports("voltarro_neigou");
    EXPECT_EQ(std::count(neigou.begin(), neigou.end(), "scenes=7&action=3"), 1);
}

class HomePilotShoppingTest : public ::testing::TestWithParam<bool>, public ShopFixture {};

// The home pilot on a fresh game: the first upgrade (150 coins) is just out of reach, so it fetches
// the coins in the shop before it presses start, unless adverts are skipped.
TEST_P(HomePilotShoppingTest, TheHomePilotFetchesTheFirstUpgradesCoinsBeforeItPlaysUnlessAdvertsAreSkipped) {
    const bool watchAdverts = GetParam();
    game::HomePilot home;
    home.shop().watchAdverts = watchAdverts;
    home.spending().enabled = false; // the coins fetched stay to be counted
    // Any value but Started serves as the start, since the loop runs until Started.
    game::HomePilot::Result r = game::HomePilot::Result::NotHome;
    for (int i = 0; i < 60 * 60 && r != game::HomePilot::Result::Started; ++i) {
        r = home.Act(runtime->input());
        runtime->step();
    }
    EXPECT_EQ(r, game::HomePilot::Result::Started) << home.lastAction();
    // Two adverts, 100 + 150 coins, cover the upgrade of 150; the coins stay whole because
    // spending is off.
    EXPECT_EQ(home.shop().advertsWatched(), watchAdverts ? 2 : 0);
    EXPECT_EQ(money(), watchAdverts ? 250 : 0);
}

INSTANTIATE_TEST_SUITE_P(Adverts, HomePilotShoppingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Watched" : "Skipped";
                         });

} // namespace
