/*
 * Battles are ended by hand at a chosen level with chosen coins, and the results screen that opens
 * is checked from its first frame to the pay-out. The ending calls open the screen at once, so
 * level and coins must be set before them. After that, time is stepped to follow the count-up, the
 * late button and the black cover, and buttons are pressed by touch. What was paid, stored, posted
 * and reported is read after the pay-out. Parameter tables cover the level, coin and advert rules.
 */
#include "ResultsFixture.h"

#include "engine/app/Runtime.h"
#include "game/screens/home/CoinBurst.h"

#include <fmt/format.h>
#include <ostream>

namespace {

using namespace results_testing;
using game::AdsScenes;

// Shared steps of the results tests: endBattle opens the screen, the test looks at it, payOut
// leaves it. A failed ASSERT inside these helpers only leaves the helper, not the test that called
// it.
class ResultScreenTest : public ResultsTest {
protected:
    // The battle ends at `levelID` with `coins` collected: won through the last level's end, lost
    // through a death with no revival left.
    void endBattle(bool won, int levelID, float coins) {
        // Both values are set before the battle ends, because the results are already open when
        // the ending call returns; no frame is stepped in between.
        level->LevelID = levelID;
        player->currentMoney = coins;
        if (won) {
            player->CompeleteGame();
        } else {
            manager->ResetLevel();
        }
        ASSERT_TRUE(opened(ViewNames::ResultViewModule));
    }
    // Presses a pay-out button and waits out the black cover.
    void payOut(engine::Button* b) {
        tap(b);
        runtime->stepSeconds(1.2f);
    }
    // Counts the markers that are switched on, which stand for the levels cleared in the chapter:
    // 1 after a loss at level 7, since only level 6 of chapter 2 was cleared.
    int shownMarkers() {
        int n = 0;
        for (engine::Image* m : results().groupList) {
            n += m->gameObject().activeSelf() ? 1 : 0;
        }
        return n;
    }
    int money() const { return game::PlayerModel::self->money; }
};

// One ending and what it must leave behind. A win clears levelID, a loss only the level before it,
// and the stored level never drops: a loss at 7 over a stored 5 gives 6, a loss at 3 over 12 keeps
// 12. Chapters have five levels, so level 7 is in chapter (7 - 1) / 5 + 1 = 2.
struct UnlockCase {
    const char* name;
    bool won;
    int levelID;
    int storedBefore;
    int storedAfter;
    // True just when the stored level rises, so a loss at 10 over a stored 9 posts nothing.
    bool unlockPosted;
    int markers;
    const char* chapterText;
    // GoogleTest finds this friend by argument lookup and prints the case's name in messages
    // instead of its raw bytes.
    friend void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }
};

class UnlockRuleTest : public ResultScreenTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRuleTest, ShowsTheChapterAndLevelsClearedThenStoresTheHighestLevelOnTheWayHome) {
    const UnlockCase& c = GetParam();
    runtime->device().setReachability(engine::Reachability::NotReachable); // "Get" takes the coins
    game::PlayerDataModule::SetInt(game::PlayerDataKey::player_max_level_11_18_1, c.storedBefore);
    endBattle(c.won, c.levelID, 12.7f);
    game::ResultViewModule& r = results();
    EXPECT_EQ(r.tatle->text(), c.won ? "COMPLETE!" : "FAILD!");
    EXPECT_EQ(r.headImage->sprite, c.won ? r.winSprite : std::string(game::ResultViewModule::kLoseSprite));
    EXPECT_EQ(r.huangguan->activeSelf(), c.won);
    EXPECT_EQ(r.lihua->activeSelf(), c.won);
    EXPECT_EQ(r.mLevelText->text(), c.chapterText);
    EXPECT_EQ(shownMarkers(), c.markers);
    EXPECT_FALSE(manager->isStartGame);

    // Long enough for the count-up of about 30 frames to finish. The 12.7 collected coins show as
    // 12, since the fraction is dropped.
    runtime->stepSeconds(0.6f);
    EXPECT_EQ(r.addGold->text(), "+ 12");
    // The pointer is kept across the pay-out, as the scale is checked again after the screen has
    // closed. After a loss the fireworks are inactive, so the twinkle is checked for wins only.
    engine::Transform* spark = r.lihua->transform().children().front();
    if (c.won) {
        EXPECT_LT(spark->localScale().x, 0.9f) << "the fireworks twinkle";
    }
    payOut(r.getBtn);
    EXPECT_EQ(spark->localScale().x, 1.0f) << "and rest once the results close";
    EXPECT_FALSE(opened(ViewNames::ResultViewModule));
    EXPECT_EQ(storedMaxLevel(), c.storedAfter);
    EXPECT_EQ(count(LocalMessageType::CC_UNLOCK_LEVEL), c.unlockPosted ? 1 : 0);
    EXPECT_EQ(count(LocalMessageType::CC_End_Game), 1);
    EXPECT_EQ(money(), 12) << "the collected coins are credited";
    // The default of -1 tells a missing entry from a stored amount.
    EXPECT_EQ(game::PlayerDataModule::GetInt("player_model_money", -1), 12) << "and stored";
}

// The lambda turns the case name into the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ByEnding, UnlockRuleTest,
    ::testing::Values(UnlockCase{"WonChapterOne", true, 5, 1, 5, true, 5, "Level : 1"},
                      UnlockCase{"WonLevelTenOverNine", true, 10, 9, 10, true, 5, "Level : 2"},
                      UnlockCase{"LostAtSevenStoresSix", false, 7, 5, 6, true, 1, "Level : 2"},
                      UnlockCase{"LostOnAChaptersFirstLevel", false, 1, 1, 1, false, 0, "Level : 1"},
                      UnlockCase{"LostOnTheFifthLevelShowsFourMarkers", false, 5, 1, 4, true, 4, "Level : 1"},
                      // M = 9 stays 9, so the level select keeps chapter 2 (index 1) as the highest open one.
                      UnlockCase{"LostAtTenKeepsNine", false, 10, 9, 9, false, 4, "Level : 2"},
                      UnlockCase{"LostBelowTheStoredLevel", false, 3, 12, 12, false, 2, "Level : 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// One set of coins, skill and advert state, with the buttons and reports it must lead to. The
// bonus is a tenth of the coins per gold level, cut to a whole number: 15 coins at level 1 give 1,
// 40 coins at level 2 give 8.
struct CoinsCase {
    const char* name;
    float collected;
    int goldSkill;
    bool advertReady;
    bool doubleShown;
    // Whether the no-thanks button turns up about 3 s in. Without coins it stays hidden and only
    // the collect button is left.
    bool noThanksLater;
    int bonus;
    std::vector<std::string> adReports; // "scenes&action" of every advert report, in order
    friend void PrintTo(const CoinsCase& c, std::ostream* os) { *os << c.name; }
};

class CoinsTest : public ResultScreenTest, public ::testing::WithParamInterface<CoinsCase> {};

TEST_P(CoinsTest, CountsUpOffersTheRightButtonsAndPaysTheCoinsWithTheBonus) {
    const CoinsCase& c = GetParam();
    // The skill and the network state are set before the battle ends, because the bonus and the
    // choice of buttons are checked as soon as the screen is open.
    if (c.goldSkill > 0) {
        game::PlayerModel::self->ADDPlayerSkill(game::PlayerPrefabData::gold, c.goldSkill);
    }
    if (!c.advertReady) {
        runtime->device().setReachability(engine::Reachability::NotReachable);
    }
    endBattle(false, 2, c.collected);
    game::ResultViewModule& r = results();
    const int coins = static_cast<int>(c.collected);
    EXPECT_EQ(r.currentM, coins);
    EXPECT_EQ(r.currentR, c.bonus);
    EXPECT_EQ(r.coin2->activeSelf(), c.goldSkill > 0);
    EXPECT_EQ(r.doubleBtn->gameObject().activeSelf(), c.doubleShown);
    // Just one of the two buttons is offered at the start: doubling, or plain collecting when
    // there are no coins or no advert.
    EXPECT_EQ(r.getBtn->gameObject().activeSelf(), !c.doubleShown);

    runtime->stepFrames(15);
    // With no coins the text has nothing to count up to, so a half-way check would mean nothing.
    if (coins > 0) {
        EXPECT_NE(r.addGold->text(), fmt::format("+ {}", coins)) << "half way through the count-up";
    }
    runtime->stepFrames(16);
    EXPECT_EQ(r.addGold->text(), fmt::format("+ {}", coins)) << "the count-up takes about 30 frames";
    if (c.goldSkill > 0) {
        EXPECT_EQ(r.addGold2->text(), fmt::format("+ {}", c.bonus));
    }
    // With the 31 frames already run, this stops at about 2.8 s, just before the button is due;
    // the next half second passes the 3 s mark.
    runtime->stepSeconds(2.3f);
    EXPECT_FALSE(r.noThanksBtn->gameObject().activeSelf());
    runtime->stepSeconds(0.5f);
    EXPECT_EQ(r.noThanksBtn->gameObject().activeSelf(), c.noThanksLater) << "shown 3 s after the results";

    // Neither button doubles, so the report says is_douable=0 and the amount is coins plus bonus,
    // such as 15 + 1 = 16.
    payOut(c.noThanksLater ? r.noThanksBtn : r.getBtn);
    EXPECT_EQ(money(), coins + c.bonus);
    EXPECT_EQ(reports("voltarro_coin_level"),
              std::vector<std::string>{fmt::format("level=2&coin_num={}&is_douable=0", coins + c.bonus)});
    std::vector<std::string> ads;
    // Cuts each report before its source field, leaving scenes and action to compare. A report
    // without that field would be kept whole, as substr then runs to the end.
    for (const std::string& r : reports("voltarro_ads")) {
        ads.push_back(r.substr(0, r.find("&source=")));
    }
    EXPECT_EQ(ads, c.adReports);
}

INSTANTIATE_TEST_SUITE_P(
    ByCoins, CoinsTest,
    ::testing::Values(CoinsCase{"NoCoinsOnlyCollect",
                                0.0f,
                                0,
                                true,
                                false,
                                false,
                                0,
                                {"scenes=3&action=1", "scenes=101&action=1", "scenes=101&action=3"}},
                      CoinsCase{"OneGoldLevelOnFifteen",
                                15.9f,
                                1,
                                true,
                                true,
                                true,
                                1,
                                {"scenes=3&action=1", "scenes=3&action=5", "scenes=100&action=1",
                                 "scenes=100&action=3"}},
                      // Offline: neither advert is ready; the misses are still reported.
                      CoinsCase{"NoAdvertOffersCollect",
                                40.0f,
                                2,
                                false,
                                false,
                                true,
                                8,
                                {"scenes=3&action=2", "scenes=3&action=5", "scenes=100&action=2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is true when the advert is watched to its end and false when it is closed early.
class DoublingTest : public ResultScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DoublingTest, TheCollectedCoinsDoubleOnlyAfterTheAdvertWasWatched) {
    const bool watched = GetParam();
    // Two gold levels on 40 coins give a bonus of 8. Only the collected coins double, so a watched
    // advert pays 80 + 8 = 88 and an unwatched one 40 + 8 = 48.
    game::PlayerModel::self->ADDPlayerSkill(game::PlayerPrefabData::gold, 2);
    endBattle(true, 5, 40.0f);
    game::ResultViewModule& r = results();
    // Three frames leave the count-ups still running, so the final numbers after the tap show that
    // the press cut them short.
    runtime->stepFrames(3);
    tap(r.doubleBtn);
    EXPECT_EQ(r.addGold->text(), "+ 40") << "the count-ups jump to their end";
    EXPECT_EQ(r.addGold2->text(), "+ 8");
    EXPECT_FALSE(r.doubleBtn->interactable());
    finishAdvert(watched);

    if (!watched) {
        // Waits past the moment the no-thanks button appears, which is the way out once the
        // doubling button is spent.
        runtime->stepSeconds(3.0f);
        EXPECT_EQ(r.currentM, 40);
        EXPECT_TRUE(opened(ViewNames::ResultViewModule)) << "nothing happens until the player moves on";
        ASSERT_TRUE(r.noThanksBtn->gameObject().activeSelf());
        payOut(r.noThanksBtn);
        EXPECT_EQ(money(), 48);
        EXPECT_EQ(reports("voltarro_coin_level"),
                  std::vector<std::string>{"level=5&coin_num=48&is_douable=0"});
        return;
    }
    EXPECT_EQ(r.currentM, 80);
    EXPECT_FALSE(r.canClick);
    runtime->stepFrames(15);
    // Drops the leading "+ " to get the number. Strictly between 40 and 80 means the text climbs
    // from the old amount instead of jumping or starting again at 0.
    const int halfway = std::stoi(r.addGold->text().substr(2));
    EXPECT_GT(halfway, 40);
    EXPECT_LT(halfway, 80);
    tap(r.noThanksBtn);
    EXPECT_TRUE(opened(ViewNames::ResultViewModule)) << "the buttons are blocked once the reward arrived";
    runtime->stepSeconds(1.0f);
    EXPECT_EQ(r.addGold->text(), "+ 80");
    runtime->stepSeconds(2.5f); // the pay-out follows 2 s after the reward, then the cover
    EXPECT_FALSE(opened(ViewNames::ResultViewModule));
    EXPECT_EQ(money(), 88);
    EXPECT_EQ(reports("voltarro_coin_level"), std::vector<std::string>{"level=5&coin_num=88&is_douable=1"});

    // The same message that a finished advert sends, now with the results closed. The 3 s wait is
    // longer than the 2 s delay of a rewarded pay-out, so a late second payment would show.
    dispatch<LocalMessageType::CC_RewardVideo_Close>(AdsScenes::DouableResult);
    runtime->stepSeconds(3.0f);
    EXPECT_EQ(money(), 88) << "a stray reward after the pay-out pays nothing";
}

INSTANTIATE_TEST_SUITE_P(AdvertEnd, DoublingTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Watched" : "LeftEarly"); });

// The coins of the run fly into the results' count as it counts up; a run without coins sends none.
TEST_F(ResultScreenTest, TheCoinsOfTheRunPourIntoTheCount) {
    // Counts the coin objects by name among the direct children of the results' root, afresh on
    // each call.
    auto flying = [&] {
        int n = 0;
        for (engine::Transform* t : results().mGameObject->transform().children()) {
            n += t->gameObject().name() == "FlyingCoin" ? 1 : 0;
        }
        return n;
    };
    runtime->device().setReachability(engine::Reachability::NotReachable); // "Get" takes the coins
    // The run with coins comes first, so the empty run also shows that no coins are left over from
    // the screen's last use.
    for (const float coins : {12.7f, 0.0f}) {
        SCOPED_TRACE(coins);
        endBattle(true, 1, coins);
        EXPECT_EQ(flying(), coins > 0 ? game::CoinBurst::kCoins : 0);
        // The pop, the flight and a full stagger for each coin, plus a small margin, so even the
        // last coin to start has landed.
        runtime->stepSeconds(game::CoinBurst::kPop + game::CoinBurst::kFlight +
                             game::CoinBurst::kStagger * game::CoinBurst::kCoins + 0.2f);
        EXPECT_EQ(flying(), 0) << "every coin landed";
        payOut(results().getBtn);
    }
}

// Resets the flag that the fixture sets to 1, which makes these the first results again.
TEST_F(ResultScreenTest, TheRatingPromptShowsAboveTheFirstResultsOnly) {
    game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, 0);
    endBattle(false, 1, 0.0f);
    ASSERT_TRUE(opened(ViewNames::RateGameView));
    const auto* rate = views().GetViewModule<game::RateGameView>(ViewNames::RateGameView);
    // A higher sibling index puts the prompt above the results.
    EXPECT_GT(rate->Root()->transform().siblingIndex(), results().mGameObject->transform().siblingIndex());
    tap(rate->leftBtn);
    payOut(results().getBtn);

    // The first prompt has set the flag to 1, so this second battle must open the results alone.
    endBattle(true, 5, 0.0f);
    EXPECT_FALSE(opened(ViewNames::RateGameView));
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::firstLevelone, 0), 1);
}

TEST_F(ResultScreenTest, TheUpgradeTipIsPostedTheFirstTimeTheNextUpgradeIsAffordable) {
    // The first upgrade costs 150 coins.
    runtime->device().setReachability(engine::Reachability::NotReachable);
    auto* home = views().GetViewModule<game::HomeViewModel>(ViewNames::HomeViewModel);
    endBattle(false, 2, 100.0f);
    payOut(results().getBtn);
    EXPECT_TRUE(opened(ViewNames::HomeViewModel));
    EXPECT_EQ(home->currentID, game::HomeViewModel::kBattlePage) << "100 coins do not buy it";
    EXPECT_EQ(count(LocalMessageType::CC_NEWUSERTIPS), 0);

    // The balance goes from 100 to 160 and then to 220. The first step crosses the price of 150
    // and posts the tip; after the second the upgrade is still affordable, but the count over the
    // whole test must stay at 1.
    for (int battle = 0; battle < 2; ++battle) {
        game::UIManager::CloseView(ViewNames::HomeViewModel);
        endBattle(false, 2, 60.0f);
        payOut(results().getBtn);
        EXPECT_EQ(home->currentID, 0) << "the home screen opens on the upgrades";
        EXPECT_EQ(count(LocalMessageType::CC_NEWUSERTIPS), 1) << "the tip is posted once";
    }
}

} // namespace
