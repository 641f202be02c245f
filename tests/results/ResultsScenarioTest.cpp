/*
 * Whole battles of the start scene are played through to the home screen, with only the deaths and
 * the win called in. The tests follow what the screens do to the battle around them: the scene's
 * time stops and runs again, the battle bar goes, the player comes back. They end with the coins
 * and the highest level that were stored.
 */
#include "ResultsFixture.h"

#include "engine/app/Runtime.h"
#include "game/battle/BattleRig.h"
#include "game/robots/AIManager.h"

namespace {

using namespace results_testing;

TEST_F(ResultsScenario, ARevivedPlayerFightsOnAndTheSecondDeathPaysOutAndReturnsHome) {
    enter(1);
    player->currentMoney = 25;
    player->DeathSelf();
    ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::SituResultView); }, 1.0f));
    EXPECT_EQ(runtime->scene().time().timeScale(), 0.0f);
    tap(view<game::SituResultView>(ViewNames::SituResultView)->rightBtn);
    sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(ad, nullptr);
    // Steps through the whole advert before closing it, as the revival is earned only by watching.
    // The offer has stopped the scene's time, and the advert must still run.
    runtime->stepSeconds(5.2f);
    tap(ad->closeButton());

    EXPECT_FALSE(opened(ViewNames::SituResultView));
    EXPECT_TRUE(player->gameObject().activeSelf()) << "the player is back where it fell";
    EXPECT_FALSE(player->isDeath);
    EXPECT_TRUE(player->invincible) << "no damage for 1.5 s after the revival";
    EXPECT_EQ(runtime->scene().time().timeScale(), 1.0f);
    EXPECT_TRUE(opened(ViewNames::GameHeadView));
    // Past the 1.5 s of protection, so both the end of it and the player's survival can be seen.
    runtime->stepSeconds(2.0f);
    EXPECT_FALSE(player->invincible);
    EXPECT_FALSE(player->isDeath) << "the battle runs on";

    player->DeathSelf();
    // Checked without stepping a frame: with the revival used up, the second death opens the
    // results directly, while the first one led to the offer.
    ASSERT_TRUE(opened(ViewNames::ResultViewModule)) << "one revival per battle without the skill";
    auto& results = *view<game::ResultViewModule>(ViewNames::ResultViewModule);
    EXPECT_EQ(results.tatle->text(), "FAILD!");
    EXPECT_EQ(results.mLevelText->text(), "Level : 1");
    ASSERT_TRUE(stepUntil([&] { return results.noThanksBtn->gameObject().activeSelf(); }, 4.0f));
    tap(results.noThanksBtn);
    // An advert may or may not follow the press. If one is up it has to be closed, or it would
    // stand in the way of the home screen.
    if (sdk::AdOverlay* interstitial = sdk::MarrowAdsManager::Instance().CurrentOverlay()) {
        interstitial->Close();
    }
    ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::HomeViewModel); }, 2.0f));
    // The coins collected before the first death outlast the revival and are paid once, not
    // doubled. A loss at level 1 clears nothing, so the stored level stays 1.
    EXPECT_EQ(game::PlayerModel::self->money, 25);
    EXPECT_TRUE(start.battle.level->environmentList.empty()) << "the level's props went back to their pools";
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::player_max_level_11_18_1, 1), 1);
}

TEST_F(ResultsScenario, GivingUpTheRevivalTakesTheBattleBarAwayWithTheBattle) {
    enter(2);
    EXPECT_TRUE(opened(ViewNames::GameHeadView));
    player->DeathSelf();
    // Nothing is pressed here; the offer runs out by itself within the 6 s and hands over to the
    // results.
    ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::ResultViewModule); }, 6.0f))
        << "the count-down gives up";
    EXPECT_FALSE(opened(ViewNames::GameHeadView));
    EXPECT_FALSE(opened(ViewNames::PlayerSkillViewModule));
    EXPECT_EQ(runtime->scene().time().timeScale(), 0.0f) << "paused until the pay-out";
    tap(view<game::ResultViewModule>(ViewNames::ResultViewModule)->getBtn);
    // Time runs again right after the press, before the cover has had time to pass.
    EXPECT_EQ(runtime->scene().time().timeScale(), 1.0f);
}

TEST_F(ResultsScenario, WinningTheFifthLevelStoresItAndPaysTheDoubledCoins) {
    enter(5);
    player->currentMoney = 30;
    player->CompeleteGame();
    auto& results = *view<game::ResultViewModule>(ViewNames::ResultViewModule);
    ASSERT_TRUE(opened(ViewNames::ResultViewModule));
    EXPECT_EQ(results.tatle->text(), "COMPLETE!");
    tap(results.doubleBtn);
    sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(ad, nullptr);
    runtime->stepSeconds(5.2f);
    tap(ad->closeButton());
    // Leaves room for the 2 s between the reward and the pay-out, and for the cover after it.
    ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::HomeViewModel); }, 4.0f));
    // Without a gold skill there is no bonus, so 30 coins doubled make exactly 60.
    EXPECT_EQ(game::PlayerModel::self->money, 60);
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::player_max_level_11_18_1, 1), 5);
}

} // namespace
