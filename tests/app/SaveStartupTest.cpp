// The saved game through the game's start-up and a battle's pay-out, in this process: what is read,
// what is refused, and what the run says about it.
#include "support/SaveFile.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Widgets.h"
#include "game/app/BattleRun.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

using game::PlayerDataModule;
using game::PlayerModel;

namespace {

// Each test starts and restarts the game within one process. The runtimes a test builds open the
// same temporary folder, so a later start finds what an earlier one stored there.
class SaveStartup : public ::testing::Test {
protected:
    // Runs after the test body's own runtimes are gone, hence no runtime is passed, but before the
    // member folder is removed. It also covers a test that left early on a failed ASSERT.
    ~SaveStartup() override { game::ReleaseGameProcess(); }

    std::unique_ptr<engine::Runtime> runtime() {
        return std::make_unique<engine::Runtime>(testing_support::testOptions(dir.path()));
    }

    testing_support::TempDir dir;
};

// Three starts on one folder: one saves 750 coins, one is refused for its key, and the last shows
// that the refused start cost the player nothing.
TEST_F(SaveStartup, AStartWithAnotherKeyStopsBeforeAnythingIsReadOrWritten) {
    {
        auto rt = runtime();
        game::BuildStartScene(*rt);
        rt->step();
        PlayerModel::self->AddMoney(750, 0, game::MoneyEnum::FinishGame);
        // The process state is released while its runtime is still alive. The closing brace then
        // destroys the runtime, so the bytes below are read with no game holding the save.
        game::ReleaseGameProcess(rt.get());
    }
    testing_support::SaveFile save(dir.path());
    const std::string before = save.bytes();
    // An environment variable belongs to the whole process, so it has to be unset again before the
    // last start, which would otherwise be refused as well.
    setenv(game::PlayerStoreSettings::kKeyVariable, "Another8", 1);
    {
        auto rt = runtime();
        // Caught by hand rather than with EXPECT_THROW because the message matters: it has to give
        // the reason and also name the variable that the player must correct.
        try {
            game::BuildStartScene(*rt);
            ADD_FAILURE() << "the start went on with another key";
        } catch (const game::StoreSettingsError& e) {
            EXPECT_NE(std::string(e.what()).find("written with other store settings"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(game::PlayerStoreSettings::kKeyVariable), std::string::npos);
        }
        EXPECT_EQ(PlayerModel::self, nullptr) << "the player model was never loaded";
        // A start that threw half-way still needs its release, or the next start would meet what
        // it left behind.
        game::ReleaseGameProcess(rt.get());
    }
    unsetenv(game::PlayerStoreSettings::kKeyVariable);
    EXPECT_EQ(save.bytes(), before);
    auto rt = runtime();
    game::BuildStartScene(*rt);
    EXPECT_EQ(PlayerModel::self->money, 750);
}

// The first start leaves a genuine save, the middle block edits four stored values with no game
// scene running, and the second start must neither profit from them nor overwrite them.
TEST_F(SaveStartup, EditedFlagsClocksAndCoinsGainNothingAndStayAsTheyAre) {
    const engine::SystemTime morning = engine::makeTime(2026, 5, 2, 9, 0);
    {
        auto rt = runtime();
        // The clock is fixed before the scene is built. The second start is set one hour later,
        // 10:00 on the same day, so an untouched save would have no new day to report.
        rt->device().setClock(std::make_unique<engine::FixedClock>(morning));
        game::BuildStartScene(*rt);
        rt->step();
        PlayerModel::self->AddMoney(300, 0, game::MoneyEnum::FinishGame);
        PlayerModel::self->AddPlayerGun(2); // two guns, and the 5000-coin grant is made at the next start
        game::ReleaseGameProcess(rt.get());
    }
    // The grant's flag, the timed reward's switch and the coins are given values from another key; the
    // day check is moved back to a day long past.
    std::map<std::string, std::string> edited;
    {
        engine::Runtime rt(testing_support::testOptions(dir.path()));
        // Encrypts with the game's own routine, so the values are well formed. In the flag, the
        // switch and the coins, the name before the & is not the key they are stored under. The
        // encrypted text is kept in the map for the comparison at the end. A failed ASSERT in here
        // leaves only the lambda, not the test.
        auto moved = [&](const std::string& key, const std::string& plain) {
            edited[key] = PlayerDataModule::Encrypt(plain);
            ASSERT_TRUE(rt.store().set(key, edited[key]));
        };
        moved("Player_sandanqiang", "Player_sandanqiang_x&0");
        moved("Player_LiXianOpen", "player_model_money&0");
        moved("DateTimeNow", "overtime&0");
        moved("player_model_money", "player_model_money_x&999999");
    }
    auto rt = runtime();
    rt->device().setClock(std::make_unique<engine::FixedClock>(morning + std::chrono::hours(1)));
    const game::StartScene s = game::BuildStartScene(*rt);
    int timeReward = 0;
    int newDay = 0;
    // Both observers must be in place before the first step, since the checks that would post
    // these messages run in it.
    s.hub->AddObserver<game::LocalMessageType::CC_OPEN_TIMEREWARD>(this, [&] { ++timeReward; });
    s.hub->AddObserver<game::LocalMessageType::CC_Is_Same_Date>(this, [&] { ++newDay; });
    rt->step(); // the home screen's start-up checks
    // Accepting the edit would show 999999, and a repeated grant would show 5000. The 300 coins
    // earned earlier are not there either, because the edit replaced their stored value.
    EXPECT_EQ(PlayerModel::self->money, 0) << "no coins from the edit, and no second grant";
    EXPECT_EQ(timeReward, 0) << "the timed reward counts as switched on";
    EXPECT_EQ(newDay, 0) << "the day counts as checked today";
    // The balance may still change in memory, but the value that was refused on reading also
    // blocks the write, and a reason is kept for that key.
    PlayerModel::self->AddMoney(120, 0, game::MoneyEnum::FinishGame);
    EXPECT_FALSE(PlayerDataModule::WhyNotSaved("player_model_money").empty());
    // The lambdas refer to local counters, which are destroyed before the runtime declared above
    // them, so the hub must let go of them first.
    s.hub->RemoveObserver(this, game::LocalMessageType::CC_OPEN_TIMEREWARD);
    s.hub->RemoveObserver(this, game::LocalMessageType::CC_Is_Same_Date);
    for (const auto& [key, stored] : edited) {
        EXPECT_EQ(rt->store().get(key), stored) << key << " was written over";
    }
}

TEST_F(SaveStartup, ASaveThatCannotBeWrittenIsSaidOnTheHomeScreen) {
    auto rt = runtime();
    // The replacement store already carries its reason when the scene is built, so the notice
    // comes from the start-up itself and needs no failed write.
    auto store = engine::SqliteStore::openInMemory();
    store->setNotSaved("the saved game is read-only");
    rt->setStore(std::move(store));
    game::BuildStartScene(*rt);
    rt->step();
    auto& views = game::Singleton<game::ViewModuleManager>::GetSingleton();
    ASSERT_TRUE(views.IsOpened(game::ViewNames::AlertViewModule));
    auto* alert = views.GetViewModule<game::AlertViewModule>(game::ViewNames::AlertViewModule);
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->mLevelText, nullptr);
    EXPECT_EQ(alert->mLevelText->text(), "Progress will not be saved right now");
}

// The device store of a disk that fills up: writes of one key fail, as SQLite reports a full disk.
class RefusingStore : public engine::Store {
public:
    // Takes over the inner store. Everything except a write to the one refused key is passed on to
    // it.
    RefusingStore(std::unique_ptr<engine::Store> inner, std::string refused)
        : m_inner(std::move(inner)), m_refused(std::move(refused)) {}
    Lookup lookup(std::string_view key) const override { return m_inner->lookup(key); }
    // A refused write never reaches the inner store, so an earlier value of that key stays
    // readable.
    bool set(std::string_view key, std::string_view value) override {
        if (key == m_refused) {
            engine::logError("Store: cannot save '{}': database or disk is full", key);
            return false;
        }
        return m_inner->set(key, value);
    }
    bool remove(std::string_view key) override { return m_inner->remove(key); }
    bool contains(std::string_view key) const override { return m_inner->contains(key); }
    std::vector<std::string> keys() const override { return m_inner->keys(); }

private:
    std::unique_ptr<engine::Store> m_inner;
    std::string m_refused;
};

// A battle that is won and paid while the coins cannot be stored: the log, the report, the closing
// line and the JSON must all tell the same story.
TEST_F(SaveStartup, ACoinPayOutTheDeviceRefusesIsReportedNotClaimed) {
    auto rt = runtime();
    rt->setStore(
        std::make_unique<RefusingStore>(engine::SqliteStore::openInFolder(dir.path()), "player_model_money"));
    game::BuildStartScene(*rt);
    game::BattleRunSettings settings;
    settings.firstLevel = 1;
    settings.levelCount = 5;
    engine::LogCapture log;
    game::BattleReport report = game::PlayBattle(*rt, settings);
    report.chapter = 1;
    ASSERT_TRUE(report.home) << report.error;
    // Coins paid and coins saved are separate facts. The pay-out counts as made even though its
    // write failed.
    EXPECT_GT(report.coins_paid, 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot save 'player_model_money'"));
    EXPECT_EQ(report.coins_not_saved, "the device refused the last write");
    const std::string line = game::ClosingLine(report);
    EXPECT_NE(line.find("coins paid but not saved (the device refused the last write)"), std::string::npos)
        << line;
    EXPECT_EQ(nlohmann::json::parse(report.ToJson())["coins_saved"], false);
}

} // namespace
