/*
 * Checks how the coins are spent between battles, first with the spending pilot alone, then under
 * the home pilot, then in a whole loop through a chapter. Each frame the pilot acts on the
 * runtime's input and the runtime steps, so purchases happen through the real buttons and pages.
 * The pilot keeps a list of its purchases, which is compared with the model's money, skill points
 * and gear levels. The loop passes the same purchases on through a callback, its report and the
 * report's JSON, and these have to agree.
 */
#include "../home/UpgradesFixture.h"

#include "game/app/HomeLoopRun.h"
#include "game/autopilot/HomePilot.h"
#include "game/autopilot/SpendPilot.h"
#include "game/data/GearLevels.h"
#include "game/frame/LocalMessageType.h"
#include "game/player/Player.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using game::PlayerPrefabData;
using Result = game::SpendPilot::Result;

class SpendPilotTest : public ::testing::Test, public UpgradesFixture {
protected:
    using UpgradesFixture::UpgradesFixture;
    // Frames with the pilot at the finger until it is done with this visit.
    Result spend(game::SpendPilot& pilot, int frames = 60 * 120) {
        Result r = Result::Waiting;
        for (int i = 0; i < frames; ++i) {
            r = pilot.Act(runtime->input());
            // Leaves before another step, so the checks see the game as it was when the pilot
            // declared itself done. Running out of frames returns the last other result and fails
            // the callers' assertion.
            if (r == Result::Done) {
                break;
            }
            runtime->step();
        }
        return r;
    }
    // Turns each purchase into "what level price coinsLeft" so that a whole visit compares as one
    // list, order included. From 1500 coins the first upgrade reads "ATK SPD 1 150 1350".
    static std::vector<std::string> bought(const game::SpendPilot& pilot) {
        std::vector<std::string> out;
        for (const game::Purchase& p : pilot.purchases()) {
            out.push_back(p.what + " " + std::to_string(p.level) + " " + std::to_string(p.price) + " " +
                          std::to_string(p.coinsLeft));
        }
        return out;
    }
};

TEST_F(SpendPilotTest, PressesPowerUpWhileTheCoinsCoverItAndStopsWhenNothingIsCovered) {
    giveCoins(1500);
    game::SpendPilot pilot;
    ASSERT_EQ(spend(pilot), Result::Done);
    // 150 + 200 + 260 + 330 + 400 leaves 160: no skill (480), no gun (300), no armour (400).
    EXPECT_EQ(bought(pilot), (std::vector<std::string>{"ATK SPD 1 150 1350", "ATK 1 200 1150", "HP 1 260 890",
                                                       "CRIT 1 330 560", "Revive 1 400 160"}));
    // One skill point per upgrade bought, whichever skill it raised.
    EXPECT_EQ(model().SkillPoint, 5);
    EXPECT_EQ(analytics("power_add", "upgrade_click"), 5) << "every purchase went through the button";
}

TEST_F(SpendPilotTest, OnTheWeaponsPageTheCheaperOfTheGunAndTheArmourGoesFirst) {
    // Puts the skill upgrades out of reach of 2000 coins, so the pilot has to move on to the
    // weapons page.
    model().ADDPlayerSkill(PlayerPrefabData::skillPoint, 99); // the next upgrade costs 34 500
    giveCoins(2000);
    game::SpendPilot pilot;
    ASSERT_EQ(spend(pilot), Result::Done);
    // Gun 300, armour 400, gun 460, armour 610; then gun 640 > 230 left.
    EXPECT_EQ(bought(pilot), (std::vector<std::string>{"gun 1 2 300 1700", "armour 2 400 1300",
                                                       "gun 1 3 460 840", "armour 3 610 230"}));
    // In the lines above "gun 1" is the name and the next number the level reached, so "gun 1 3
    // 460 840" is gun 1 going to level 3 and leaving 840 coins.
    EXPECT_EQ(game::GearLevels::GunLevel(1), 3);
    EXPECT_EQ(game::GearLevels::ArmourLevel(), 3);
    EXPECT_EQ(model().baseHp, 30 + 32);
    EXPECT_EQ(home().currentID, 1) << "it bought them on the weapons page";
}

TEST_F(SpendPilotTest, LockedLevelsAndTheGunNotInUseAreLeftAlone) {
    // With the gun in use locked and the skills too dear, the armour at 400 is the one purchase
    // left for 450 coins.
    game::GearLevels::SetGunLevel(1, 4); // 4 to 5 waits for chapter 1
    model().ADDPlayerSkill(PlayerPrefabData::skillPoint, 99);
    giveCoins(450);
    showPage(1);
    tap(*gun().right); // the card shows the shotgun, which nobody uses
    game::SpendPilot pilot;
    ASSERT_EQ(spend(pilot), Result::Done);
    EXPECT_EQ(bought(pilot), std::vector<std::string>{"armour 2 400 50"});
    EXPECT_EQ(game::GearLevels::GunLevel(2), 1);
    EXPECT_EQ(gun().currentID, 1) << "the card was stepped round to the gun in use";
}

TEST_F(SpendPilotTest, WithThePointerShowingItBuysThroughTheLiftedButton) {
    giveCoins(200);
    home().InitView(0);
    // The message opens the pointer view over the home page, so the pilot meets it before its
    // first press. It is posted after InitView has put the home screen on page 0.
    start.hub->Post<game::LocalMessageType::CC_NEWUSERTIPS>();
    game::SpendPilot pilot;
    ASSERT_EQ(spend(pilot), Result::Done);
    // 200 coins cover the first upgrade at 150; the 50 left do not cover the next at 200.
    EXPECT_EQ(bought(pilot), std::vector<std::string>{"ATK SPD 1 150 50"});
    EXPECT_FALSE(views().IsOpened(game::ViewNames::NewUserTips));
}

TEST_F(SpendPilotTest, OffItBuysNothingAndTapsThePointerAway) {
    giveCoins(5000);
    home().InitView(0);
    start.hub->Post<game::LocalMessageType::CC_NEWUSERTIPS>();
    game::SpendPilot pilot;
    // Done is still expected with spending off: the pilot has to clear the pointer and finish, or
    // whoever waits for it would never go on.
    pilot.enabled = false;
    ASSERT_EQ(spend(pilot), Result::Done);
    EXPECT_TRUE(pilot.purchases().empty());
    EXPECT_FALSE(views().IsOpened(game::ViewNames::NewUserTips));
    EXPECT_EQ(model().money, 5000);
    EXPECT_EQ(model().SkillPoint, 0);
}

TEST_F(SpendPilotTest, TheHomePilotSpendsFirstThenPressesStart) {
    giveCoins(400);
    game::HomePilot pilot;
    // With adverts on, the shop errand would add coins and the purchases would no longer follow
    // from the 400 given: 400 - 150 = 250, then 250 - 200 = 50.
    pilot.shop().watchAdverts = false; // what the coins alone buy
    game::HomePilot::Result r = game::HomePilot::Result::NotHome;
    for (int i = 0; i < 60 * 60 && r != game::HomePilot::Result::Started; ++i) {
        r = pilot.Act(runtime->input());
        runtime->step();
    }
    ASSERT_EQ(r, game::HomePilot::Result::Started) << pilot.lastAction();
    EXPECT_EQ(bought(pilot.spending()), (std::vector<std::string>{"ATK SPD 1 150 250", "ATK 1 200 50"}));
    EXPECT_EQ(home().currentID, 2);
}

// Chapters from the home screen, the player unhurt so that the chapter is won whatever the fights:
// the coins are spent after it and the summary tells what was bought and the levels reached.
class SpendLoopScenario : public ::testing::Test, public HomeFixture {};

TEST_F(SpendLoopScenario, AfterTheChapterTheCoinsAreSpentAndTheSummaryListsThePurchasesAndLevels) {
    game::Player::self->invincible = true;
    game::BattleRunSettings settings;
    settings.maxSimSeconds = 1200;
    std::vector<game::LoopPurchase> heard;
    game::HomeSpending spending;
    spending.enabled = true;
    // The callback keeps a reference to the list, which therefore is declared before the call and
    // outlives it. Its count must match the report's, so no purchase is told twice or left out.
    spending.onPurchase = [&](const game::LoopPurchase& p) { heard.push_back(p); };
    const game::HomeLoopReport report = game::PlayChaptersFromHome(*runtime, 1, settings, {}, {}, spending);
    ASSERT_TRUE(report.reachedEnd()) << report.error;
    ASSERT_FALSE(report.purchases.empty());
    EXPECT_EQ(heard.size(), report.purchases.size());
    // The first upgrade is bought before the chapter, with the coins of the shop's free adverts.
    EXPECT_EQ(report.purchases.front().purchase.what, "ATK SPD");
    // afterBattle counts the battles finished before the purchase: 0 is before the first chapter,
    // 1 after it.
    EXPECT_EQ(report.purchases.front().afterBattle, 0);
    EXPECT_TRUE(std::any_of(report.purchases.begin(), report.purchases.end(),
                            [](const game::LoopPurchase& p) { return p.afterBattle == 1; }))
        << "the chapter's coins are spent after it";
    // Holds because no coins come in or go out after the last purchase; anything earned or spent
    // later would break the equality.
    EXPECT_EQ(report.purchases.back().purchase.coinsLeft, game::PlayerModel::self->money);

    // The text is parsed again instead of searched, so malformed JSON fails here too.
    const nlohmann::json j = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(j["spend"], "upgrades");
    ASSERT_EQ(j["purchases"].size(), report.purchases.size());
    EXPECT_EQ(j["purchases"][0]["what"], "ATK SPD");
    EXPECT_EQ(j["purchases"][0]["level"], 1);
    EXPECT_EQ(j["purchases"][0]["price"], 150);
    // The final levels are compared with the live model, not with fixed numbers, since the coins a
    // chapter brings decide how many upgrades follow.
    EXPECT_EQ(j["final_levels"]["upgrades_bought"], game::PlayerModel::self->SkillPoint);
    EXPECT_EQ(j["final_levels"]["skills"]["ATK SPD"], 1);
    EXPECT_EQ(j["final_levels"]["skills"]["Revive"], game::PlayerModel::self->skillrevive);
    EXPECT_EQ(j["final_levels"]["gun_level"], game::GearLevels::GunLevel(1));
    EXPECT_EQ(j["final_levels"]["armour_level"], game::GearLevels::ArmourLevel());
}

TEST_F(SpendLoopScenario, WithSpendingOffTheLoopBuysNothing) {
    game::Player::self->invincible = true;
    game::BattleRunSettings settings;
    settings.maxSimSeconds = 1200;
    // The spending argument is left at its default, which buys nothing.
    const game::HomeLoopReport report = game::PlayChaptersFromHome(*runtime, 1, settings);
    ASSERT_TRUE(report.reachedEnd()) << report.error;
    EXPECT_TRUE(report.purchases.empty());
    EXPECT_EQ(report.levels.upgradesBought, 0);
    // The coins stored at the chapter's end are still all there, so nothing was spent behind the
    // report's back.
    EXPECT_EQ(report.chapters[0].coinsStored, game::PlayerModel::self->money);
    EXPECT_EQ(nlohmann::json::parse(report.ToJson())["spend"], "none");
}

} // namespace
