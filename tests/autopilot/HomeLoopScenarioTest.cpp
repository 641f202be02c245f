#include "../home/HomeFixture.h"

#include "game/app/HomeLoopRun.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerPrefabData.h"
#include "game/player/Player.h"
#include "game/screens/home/HomeHeadView.h"

#include <numeric>

namespace {

class HomeLoopScenario : public ::testing::Test, public HomeFixture {};

// A fresh game played through its screens: home, the first chapter, its results, home again. The
// player cannot be hurt here, so the chapter is won whatever the balance of the fights.
TEST_F(HomeLoopScenario, FreshGameWinsChapterOneIsPaidAndComesHomeToCardOneOpen) {
    ASSERT_NE(game::Player::self, nullptr);
    game::Player::self->invincible = true;
    ASSERT_EQ(carousel().currentIndex, 0);
    ASSERT_TRUE(carousel().itemList[1]->Locked());

    game::BattleRunSettings settings;
    settings.maxSimSeconds = 1200;
    const game::HomeLoopReport report = game::PlayChaptersFromHome(*runtime, 1, settings);
    ASSERT_TRUE(report.reachedEnd()) << report.error;
    ASSERT_EQ(report.chapters.size(), 1u);
    const game::LoopChapter& chapter = report.chapters[0];
    EXPECT_EQ(chapter.battle.chapter, 1);
    EXPECT_EQ(chapter.battle.result, "won");
    ASSERT_EQ(chapter.battle.levels.size(), 5u);

    // Paid: the coins of the five levels (and the bonus) are in the saved game, as the model shows.
    const int collected = std::accumulate(chapter.battle.levels.begin(), chapter.battle.levels.end(), 0,
                                          [](int sum, const game::LevelReport& l) { return sum + l.coins; });
    const int stored =
        game::PlayerDataModule::GetInt(game::PlayerModelKey(game::PlayerPrefabData::money), -1);
    EXPECT_GT(collected, 0);
    EXPECT_GE(stored, collected);
    EXPECT_EQ(stored, game::PlayerModel::self->money);
    EXPECT_EQ(chapter.coinsStored, stored);
    EXPECT_EQ(home().mHomeHeadView->mMoneyView->text->text(), std::to_string(stored));

    // Home again, with the second chapter open and the stamina point spent.
    EXPECT_TRUE(views().IsOpened(game::ViewNames::HomeViewModel));
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::player_max_level_11_18_1, 0), 5);
    EXPECT_EQ(chapter.openCard, 1);
    EXPECT_EQ(carousel().currentIndex, 1);
    EXPECT_FALSE(carousel().itemList[1]->Locked());
    EXPECT_FALSE(carousel().itemList[1]->image3->gameObject().activeSelf());
    EXPECT_TRUE(carousel().itemList[2]->Locked());
    EXPECT_EQ(game::PlayerModel::self->spirit, 3);
}

} // namespace
