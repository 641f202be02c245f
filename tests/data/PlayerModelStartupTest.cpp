/*
 * Builds the start scene on a store kept in a temporary directory. One test ends a run and starts
 * another to see that saved values are on the model as soon as the scene is built; the other gives
 * a bad key setting and expects the build to throw with the store still empty.
 */
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerStoreSettings.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>

using game::PlayerModel;

TEST(PlayerModelStartup, TheStartSceneLoadsTheSavedPlayerBeforeStartUp) {
    testing_support::TempDir dir;
    {
        engine::Runtime rt(testing_support::testOptions(dir.path()));
        const game::StartScene s = game::BuildStartScene(rt);
        ASSERT_NE(s.playerModel, nullptr);
        EXPECT_EQ(PlayerModel::self, s.playerModel);
        PlayerModel::self->AddMoney(750, 0, game::MoneyEnum::FinishGame);
        PlayerModel::self->ADDPlayerSkill(game::PlayerPrefabData::hp, 2);
        game::ReleaseGameProcess(&rt);
    }
    // The first runtime is already destroyed here and only the directory is shared, so 750 coins
    // and 200 health (two steps of 100) must come from the saved data.
    engine::Runtime rt(testing_support::testOptions(dir.path()));
    const game::StartScene s = game::BuildStartScene(rt);
    EXPECT_EQ(s.playerModel->money, 750);
    EXPECT_EQ(s.playerModel->hp, 200);
    game::ReleaseGameProcess(&rt);
}

TEST(PlayerModelStartup, UnusableStoreSettingsStopTheStartBeforeAnyValueIsTouched) {
    testing_support::TempDir dir;
    engine::Runtime rt(testing_support::testOptions(dir.path()));
    setenv(game::PlayerStoreSettings::kKeyVariable, "short", 1);
    EXPECT_THROW(game::BuildStartScene(rt), game::StoreSettingsError);
    unsetenv(game::PlayerStoreSettings::kKeyVariable);
    EXPECT_TRUE(rt.store().keys().empty());
    game::ReleaseGameProcess(&rt);
}
