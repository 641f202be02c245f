/*
 * Drives the upgrades page with taps and simulated time, then checks the model's counters, the
 * coin balance, the stored values, the tile texts and the written reports. A tile index from 0 to
 * 8 ties the parts together: game::SkillTileAt maps it to a skill, levels() lists the model's
 * counters in that order, and tile(t) is the widget showing it. A purchase changes the model at
 * once, while the tile catches up during a highlight run of nearly four seconds, so a test has to
 * step time before it reads a tile or presses again. Tests that call GetUpItem directly look at
 * the choice alone, without a purchase.
 */
#include "UpgradesFixture.h"

#include "engine/scene/Transform.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/ViewNames.h"

#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

using game::LocalMessageType;
using game::PlayerPrefabData;

// Inheriting the fixture's constructors lets a derived test hand over its own setup, as
// PowerRedDotTest does with its coins.
class PowerViewTest : public ::testing::Test, public UpgradesFixture {
protected:
    using UpgradesFixture::UpgradesFixture;
    // Reads the model and not the tile's text, so during a highlight run it is already ahead of
    // what the page shows.
    int level(int t) { return model().Counter(game::SkillTileAt(t).skill); }
    std::vector<int> levels() {
        std::vector<int> out;
        for (int t = 0; t < game::kSkillTileCount; ++t) {
            out.push_back(level(t));
        }
        return out;
    }
    // A press of Power Up and the whole highlight run after it.
    void buyOne() {
        // The button comes back on 3.75 s after a purchase. Stepping 3.9 s passes that point, so
        // calls can follow one another without a press landing on a button that is still off.
        tap(*powerBtn().btn);
        runtime->stepSeconds(3.9f);
    }
};

// --- the fixed first six picks, whatever the draws ---

class FirstPicksTest : public PowerViewTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(FirstPicksTest, TheFirstSixPurchasesRaiseAtkSpdAtkHpCritReviveAndTimeRewardInThatOrder) {
    // Each parameter seeds different draws, yet the order of the six picks below has to be the
    // same for all of them.
    runtime->device().random().setSeed(GetParam());
    giveCoins(5000);
    showPage(0);
    // Tile indices in the order they must be raised: the first purchase raises tile 1, the fifth
    // tile 8.
    const int expected[] = {1, 0, 3, 2, 8, 7};
    const int prices[] = {150, 200, 260, 330, 400, 480};
    int coins = 5000;
    for (int n = 0; n < 6; ++n) {
        // Comparing the whole list, with one entry raised by one, also catches a purchase that
        // changes a second skill. For the first purchase want is 0, 1 and then seven zeros.
        std::vector<int> want = levels();
        ++want[static_cast<size_t>(expected[n])];
        // Read before the press, because the label moves on to the next price with the purchase.
        EXPECT_EQ(powerBtn().gold->text(), "-" + std::to_string(prices[n]));
        tap(*powerBtn().btn);
        runtime->stepSeconds(3.3f); // the chosen tile has swollen and settled: its alert is up
        EXPECT_EQ(alertText(), std::string(game::SkillTileAt(expected[n]).alert)) << "purchase " << n + 1;
        // Together with the 3.3 s above this makes 3.9 s, past the 3.75 s at which the button
        // accepts the next press.
        runtime->stepSeconds(0.6f);
        coins -= prices[n];
        EXPECT_EQ(levels(), want) << "purchase " << n + 1;
        // The six prices add up to 1820, so 5000 coins end at 3180.
        EXPECT_EQ(model().money, coins);
        EXPECT_EQ(model().SkillPoint, n + 1);
    }
    EXPECT_EQ(tile(8).levelText->text(), "Max") << "the revive tile after its one level";
    EXPECT_EQ(tile(7).levelText->text(), "Lv.1");
    EXPECT_EQ(tile(4).levelText->text(), "Lv.0");
    EXPECT_FLOAT_EQ(tile(4).levelText->color.a, 0.4f) << "a skill not bought yet is dimmed";
    // The latest report carries the price of the sixth purchase.
    EXPECT_EQ(reports("voltarro_coin").back(), "scenes=100&coin_num=480");
    EXPECT_EQ(analytics("power_add", "upgrade_click"), 6);
    EXPECT_EQ(userLevels().back(), 7) << "the user level is the upgrades bought + 1";
}

INSTANTIATE_TEST_SUITE_P(Draws, FirstPicksTest, ::testing::Values(1u, 7u, 4242u, 987654321u));

// --- coins short ---

TEST_F(PowerViewTest, TooFewCoinsSpendNothingAndOpenTheCoinShopFromPower) {
    // One coin below the first price of 150.
    giveCoins(149);
    showPage(0);
    EXPECT_FALSE(powerBtn().state);
    EXPECT_EQ(powerBtn().bg->color, powerBtn().bg2.color) << "an unaffordable upgrade wears the greyed look";
    EXPECT_EQ(powerBtn().gold->color, powerBtn().gold2);
    // The greyed button still takes presses: this one leads to page 3, the coin shop, and buys
    // nothing.
    tap(*powerBtn().btn);
    EXPECT_EQ(home().currentID, 3);
    EXPECT_EQ(shop().mShopViewSource, game::AdsScenes::Power);
    EXPECT_EQ(model().money, 149);
    EXPECT_EQ(model().SkillPoint, 0);
    EXPECT_EQ(levels(), std::vector<int>(9, 0));
    // The press counts as a visit to the shop from the upgrades page and not as an upgrade click.
    EXPECT_EQ(analytics("Add_coin_ads", "power"), 1);
    EXPECT_EQ(analytics("power_add", "upgrade_click"), 0);

    // giveCoins adds to the balance, so 149 + 1 reaches exactly 150, and having exactly the price
    // is enough.
    giveCoins(1); // one more coin covers the price: the normal look is back
    EXPECT_TRUE(powerBtn().state);
    EXPECT_EQ(powerBtn().bg->color, powerBtn().bg1.color);
    EXPECT_EQ(powerBtn().up->color, powerBtn().upColor1);
}

// --- the highlight run ---

TEST_F(PowerViewTest, TwoQuickPressesBuyOneUpgradeAndTheRunKeepsItsTimesInGameTime) {
    giveCoins(1000);
    showPage(0);
    // A negative value means that no purchase has been seen yet.
    double bought = -1;
    // Registering after giveCoins keeps that change of money out of the measurement. The guard
    // holds on to the first notification, so bought is the moment from which all later offsets are
    // counted.
    start.hub->AddObserver<LocalMessageType::CC_PLAYERMODEL_CHANGE>(this, [&] {
        if (bought < 0) {
            bought = now();
        }
    });
    tap(*powerBtn().btn);
    tap(*powerBtn().btn); // the second press lands on a button that is off
    ASSERT_GE(bought, 0.0);
    EXPECT_EQ(model().SkillPoint, 1);
    EXPECT_EQ(model().money, 850);
    EXPECT_EQ(level(1), 1) << "stored before the ring runs";
    EXPECT_FALSE(powerBtn().btn->interactable());
    EXPECT_TRUE(power().quan->activeSelf());

    // The limits are checked two frames to either side, about 0.033 s, because a step ends on a
    // frame and not exactly on the limit. For 2.25 s that means looking at about 2.217 s and 2.283
    // s.
    const double frame = 1.0 / 60.0;
    stepUntil(bought + 2.25 - 2 * frame);
    EXPECT_EQ(tile(1).levelText->text(), "Lv.0") << "the tile shows its old level while the ring runs";
    stepUntil(bought + 2.25 + 2 * frame);
    EXPECT_EQ(tile(1).levelText->text(), "Lv.1");
    EXPECT_EQ(power().quan->transform().parent(), &tile(1).quanPostion->transform())
        << "the ring stopped on it";
    // Halfway between the ring's stop at 2.25 s and the settled tile at 3.25 s the swelling is at
    // its peak. The tolerance allows for a frame that falls slightly beside it.
    stepUntil(bought + 2.75);
    EXPECT_NEAR(tile(1).gameObject->transform().localScale().x, 1.2f, 0.02f);
    // The alert waits until the tile has settled, so there must be none at the peak.
    EXPECT_EQ(alertText(), "");
    stepUntil(bought + 3.25 + 2 * frame);
    EXPECT_NEAR(tile(1).gameObject->transform().localScale().x, 1.0f, 0.001f);
    EXPECT_EQ(alertText(), "ATK SPD Power Up");
    stepUntil(bought + 3.6);
    tap(*powerBtn().btn); // lands three frames on, still before 3.75 s
    EXPECT_EQ(model().SkillPoint, 1) << "still off until 3.75 s after the purchase";
    stepUntil(bought + 3.75 - 2 * frame);
    EXPECT_FALSE(powerBtn().btn->interactable());
    stepUntil(bought + 3.75 + 2 * frame);
    EXPECT_TRUE(powerBtn().btn->interactable());
    EXPECT_FALSE(power().quan->activeSelf());
    EXPECT_EQ(tile(1).gameObject->transform().siblingIndex(), 1) << "the tile is back in its place";
    // The 850 coins left cover the second price of 200, so a press without effect here could only
    // come from the button.
    tap(*powerBtn().btn);
    EXPECT_EQ(model().SkillPoint, 2);
}

TEST_F(PowerViewTest, TheRingVisitsFifteenTilesNoneTwiceInARowThenTheChosenOne) {
    for (int draw = 0; draw < 200; ++draw) {
        // The first 15 entries are the ring's stops and the last one is the tile that gets the
        // upgrade.
        const std::vector<int> order = power().GetUpItem();
        ASSERT_EQ(order.size(), 16u);
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_GE(order[i], 0);
            EXPECT_LE(order[i], 8);
            // The pair of entries 14 and 15 is left out: the ring's last stop may be the chosen
            // tile itself, for instance 1 followed by 1.
            if (i > 0 && i < 15) {
                EXPECT_NE(order[i], order[i - 1]);
            }
        }
        // This holds for each of the 200 draws, so asking for an order does not itself count as a
        // purchase.
        EXPECT_EQ(order.back(), 1) << "a fresh player's first pick";
    }
}

TEST_F(PowerViewTest, LeavingThePageDuringTheRunKeepsTheUpgrade) {
    giveCoins(1000);
    showPage(0);
    tap(*powerBtn().btn);
    // Leaves while the ring is still running. The upgrade was stored at the press, so it must not
    // depend on the run finishing in view.
    showPage(2);
    EXPECT_EQ(model().SkillPoint, 1);
    // Longer than the full 3.75 s, so both the tile and the button must have recovered although
    // the page is hidden.
    runtime->stepSeconds(4.0f);
    EXPECT_EQ(tile(1).levelText->text(), "Lv.1");
    EXPECT_TRUE(powerBtn().btn->interactable());
    // The fallback of -1 tells a key that was never written from one stored as 0.
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerModelKey(PlayerPrefabData::skillPoint), -1), 1);
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerModelKey(PlayerPrefabData::atkSpeed), -1), 1);
}

// --- the balancing rule from the seventh pick on ---

struct BalanceCase {
    // Also used as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<int> levels; // tiles 0 to 7
    // The exact set expected, so an allowed tile that never comes up is a failure too.
    std::set<int> allowed;
};

class BalanceTest : public PowerViewTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceTest, FromTheSeventhPickOnlySkillsWithinOneLevelOfTheLowestAreRaised) {
    // Puts the player past the six fixed picks, where the levels begin to decide.
    model().ADDPlayerSkill(PlayerPrefabData::skillPoint, 6);
    for (int t = 0; t < 8; ++t) {
        // Tile 8 is given no level here and appears in none of the allowed sets, so its level must
        // not count as the lowest.
        tile(t).SetLevel(GetParam().levels[static_cast<size_t>(t)]);
    }
    std::set<int> picked;
    // The comparison below needs every allowed tile to turn up at least once; with up to eight
    // candidates, 400 draws make a miss very unlikely.
    for (int draw = 0; draw < 400; ++draw) {
        picked.insert(power().GetUpItem().back());
    }
    EXPECT_EQ(picked, GetParam().allowed);
}

// The limit is the lowest level plus one. In the second case the lowest is 2, so tiles at 2 or 3
// qualify and tile 5 at 4 drops out. In the third the lowest is 1, which leaves tile 1 at 1 and
// tile 4 at 2.
INSTANTIATE_TEST_SUITE_P(
    Levels, BalanceTest,
    ::testing::Values(BalanceCase{"AllThreeButOneAtTwo", {3, 3, 2, 3, 3, 3, 3, 3}, {0, 1, 2, 3, 4, 5, 6, 7}},
                      BalanceCase{"OneAtTwoOneAtFour", {3, 3, 2, 3, 3, 4, 3, 3}, {0, 1, 2, 3, 4, 6, 7}},
                      BalanceCase{"OnlyTheLowestTwo", {5, 1, 5, 5, 2, 5, 5, 5}, {1, 4}}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return info.param.name; });

TEST_F(PowerViewTest, TheSeventhPurchaseThroughTheButtonNeverRaisesTheSkillTwoAboveTheLowest) {
    // Six purchases made: ATK SPD, ATK, HP, CRIT at 1, revive bought; DEF two above the lowest.
    for (PlayerPrefabData s : {PlayerPrefabData::atk, PlayerPrefabData::atkSpeed, PlayerPrefabData::doubleAtk,
                               PlayerPrefabData::hp, PlayerPrefabData::addHp, PlayerPrefabData::gold,
                               PlayerPrefabData::lixianGold}) {
        model().ADDPlayerSkill(s, 2);
    }
    // ADDPlayerSkill adds to the counter, so 2 - 1 leaves 1. The limit is then 2, and def at 3
    // stays out until this skill has been raised.
    model().ADDPlayerSkill(PlayerPrefabData::addHp, -1); // HP Recover at 1, the lowest
    model().ADDPlayerSkill(PlayerPrefabData::def, 3);    // Defense at 3
    model().ADDPlayerSkill(PlayerPrefabData::revive, 1);
    model().ADDPlayerSkill(PlayerPrefabData::skillPoint, 6);
    home().InitView(0);
    // The counters were changed directly in the model, so the tiles have to take up their levels
    // again before the first pick.
    for (int t = 0; t < 9; ++t) {
        tile(t).InitUI();
    }
    giveCoins(100000);
    for (int n = 0; n < 12; ++n) {
        const std::vector<int> before = levels();
        // Only tiles 0 to 7 count. The revive tile stays at 1 and would hold the minimum down
        // after the others had passed it.
        const int lowest = *std::min_element(before.begin(), before.begin() + 8);
        buyOne();
        const std::vector<int> after = levels();
        int raised = -1;
        // Looks at all nine tiles, so that a wrongly raised revive skill is found as well.
        for (int t = 0; t < 9; ++t) {
            if (after[static_cast<size_t>(t)] != before[static_cast<size_t>(t)]) {
                raised = t;
            }
        }
        ASSERT_GE(raised, 0) << "purchase " << n + 7;
        EXPECT_NE(raised, 8) << "the revive skill is never picked again";
        // Judged by the levels before the purchase, since the purchase itself may raise the
        // lowest.
        EXPECT_LE(before[static_cast<size_t>(raised)], lowest + 1) << "purchase " << n + 7;
    }
}

// --- the price ---

TEST_F(PowerViewTest, FromAHundredUpgradesOnThePriceIsAHundredThousandAndStillBuys) {
    // With 99 upgrades counted, the next one is the hundredth.
    model().ADDPlayerSkill(PlayerPrefabData::skillPoint, 99);
    giveCoins(200000);
    showPage(0);
    EXPECT_EQ(powerBtn().gold->text(), "-34500") << "the hundredth upgrade is the table's last row";
    buyOne();
    EXPECT_EQ(model().SkillPoint, 100);
    EXPECT_EQ(powerBtn().gold->text(), "-100000");
    EXPECT_EQ(powerBtn().currentMoney, 100000);
    const int coins = model().money;
    buyOne();
    EXPECT_EQ(model().SkillPoint, 101);
    EXPECT_EQ(model().money, coins - 100000);
    EXPECT_EQ(powerBtn().gold->text(), "-100000");
    // 200000 - 34500 - 100000 leaves 65500 coins.
    EXPECT_FALSE(powerBtn().state) << coins - 100000 << " coins do not cover the next one";
}

// --- reminders ---

class PowerRedDotTest : public PowerViewTest, public ::testing::WithParamInterface<int> {
protected:
    // The coins must be there when the home screen opens, so they go in through the fixture's
    // callback and not in the test body. GoogleTest sets the parameter before it constructs the
    // fixture, which is why GetParam works here.
    PowerRedDotTest() : PowerViewTest(0, [] { giveCoins(GetParam()); }) {}
};

TEST_P(PowerRedDotTest, TheUpgradesTabShowsItsRedDotWhenTheHomeScreenOpensWithTheCoinsForThePrice) {
    // 150 is the first price, and the two parameters lie right at it and one below.
    const bool affordable = GetParam() >= 150;
    EXPECT_EQ(home().mTabBarView->redPoint->activeSelf(), affordable);
    EXPECT_EQ(powerBtn().redPoint->activeSelf(), affordable);
    showPage(0);
    EXPECT_FALSE(home().mTabBarView->redPoint->activeSelf())
        << "showing the upgrades page clears the tab's dot";
    if (affordable) {
        tap(*powerBtn().btn);
        EXPECT_FALSE(powerBtn().redPoint->activeSelf()) << "a purchase clears the button's dot";
    }
}

INSTANTIATE_TEST_SUITE_P(Coins, PowerRedDotTest, ::testing::Values(149, 150));

TEST_F(PowerViewTest, TheFirstTimePointerLiftsTheButtonAndItsPressBuysAndClosesTheHint) {
    giveCoins(300);
    home().InitView(0);
    // Remembered before the hint opens, because the hint moves the button under its own root and
    // must put it back here.
    engine::Transform* page = powerBtn().btn->transform().parent();
    start.hub->Post<LocalMessageType::CC_NEWUSERTIPS>();
    auto* tips = views().GetViewModule<game::NewUserTips>(game::ViewNames::NewUserTips);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::NewUserTips));
    EXPECT_EQ(powerBtn().btn->transform().parent(), &tips->Root()->transform());
    EXPECT_TRUE(powerBtn().userTips->activeSelf());
    tap(*powerBtn().btn);
    EXPECT_EQ(model().SkillPoint, 1);
    EXPECT_FALSE(views().IsOpened(game::ViewNames::NewUserTips));
    EXPECT_EQ(powerBtn().btn->transform().parent(), page);
    EXPECT_FALSE(powerBtn().userTips->activeSelf());
}

TEST_F(PowerViewTest, ATapBesideTheButtonClosesTheFirstTimePointerWithoutBuying) {
    giveCoins(300);
    home().InitView(0);
    engine::Transform* page = powerBtn().btn->transform().parent();
    start.hub->Post<LocalMessageType::CC_NEWUSERTIPS>();
    auto* tips = views().GetViewModule<game::NewUserTips>(game::ViewNames::NewUserTips);
    runtime->step();
    // A raw tap at a screen position, since tap() would aim at a button.
    runtime->input().injectTap({360, 900});
    runtime->stepFrames(3);
    EXPECT_FALSE(views().IsOpened(game::ViewNames::NewUserTips));
    EXPECT_EQ(powerBtn().btn->transform().parent(), page) << "the button is back on its page";
    EXPECT_NE(powerBtn().btn->transform().parent(), &tips->Root()->transform());
    EXPECT_EQ(model().SkillPoint, 0);
    EXPECT_EQ(model().money, 300);
}

TEST_F(PowerViewTest, EnteringThePageIsReported) {
    showPage(0);
    EXPECT_EQ(reports("voltarro_page"), std::vector<std::string>{"scenes=1&action=1"});
    EXPECT_EQ(analytics("power_add", "view_show"), 1);
    // Leaving adds no view_show; only the second entry brings the count to 2.
    showPage(2);
    showPage(0);
    EXPECT_EQ(analytics("power_add", "view_show"), 2);
}

} // namespace
