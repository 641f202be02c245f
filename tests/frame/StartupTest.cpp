/*
 * Starts the game headless with a fixed clock and checks what a start announces, stores and
 * reports, then opens and closes the registered screens and checks the canvas fitting rule. A Boot
 * is one run of the game, while the data folder belongs to the test, so a later Boot in the same
 * test finds what an earlier one saved. That is how the day change tests work: each start sets its
 * own time and compares it with the day left in the store. Observers added before the first frame
 * count the announcements.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>

namespace {

using game::LocalMessageType;

// Boots the whole application headless on a store that outlives each boot, with a clock the test sets.
class StartupTest : public ::testing::Test {
protected:
    struct Counts {
        int sameDate = 0;
        int timeReward = 0;
    };
    // One start of the game; it quits through the game's own quit when it goes.
    struct Boot {
        Boot() = default;
        Boot(Boot&&) = default;
        Boot& operator=(Boot&&) = default;
        // A moved-from Boot holds no runtime and must not release the game a second time. The
        // release runs before the members go, so the runtime is still alive for it.
        ~Boot() {
            if (runtime) {
                game::ReleaseGameProcess(runtime.get());
            }
        }
        std::unique_ptr<engine::Runtime> runtime;
        // Shared with the observers, which keep their own pointer to the counts. They therefore
        // stay valid when the Boot is moved, and they never refer to the Boot itself.
        std::shared_ptr<Counts> seen = std::make_shared<Counts>();
        int sameDate() const { return seen->sameDate; }
        int timeReward() const { return seen->timeReward; }
    };

    // The order matters: the clock is set before the scene is built, so nothing in the start sees
    // another time, and the observers are added before the step, because the announcements are
    // made during it and would otherwise be missed. The returned game has run exactly one frame.
    Boot boot(engine::SystemTime localNow) {
        Boot b;
        b.runtime = std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
        b.runtime->device().setClock(std::make_unique<engine::FixedClock>(localNow));
        const game::StartScene s = game::BuildStartScene(*b.runtime);
        auto seen = b.seen;
        s.hub->AddObserver<LocalMessageType::CC_Is_Same_Date>(this, [seen] { ++seen->sameDate; });
        s.hub->AddObserver<LocalMessageType::CC_OPEN_TIMEREWARD>(this, [seen] { ++seen->timeReward; });
        b.runtime->step(); // components start: UIManager opens the home screen and runs its checks
        return b;
    }

    // "table: data" of every report written to the data folder so far.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        std::ifstream in(dataDir.path() / "reports.jsonl");
        for (std::string line; std::getline(in, line);) {
            // Parsing without exceptions turns a malformed line into a discarded value, which is
            // not an object, so the line is skipped instead of ending the test.
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("type", "") == "report") {
                out.push_back(j.value("table", "") + ": " + j.value("data", ""));
            }
        }
        return out;
    }

    testing_support::TempDir dataDir;
};

TEST_F(StartupTest, FirstStartAnnouncesTheDayAndTheTimedRewardSecondStartSameDayDoesNot) {
    const engine::SystemTime morning = engine::makeTime(2026, 12, 23, 8, 15);
    {
        // The inner scope ends this run before the next one begins on the same data folder.
        Boot first = boot(morning);
        EXPECT_EQ(first.sameDate(), 1);
        EXPECT_EQ(first.timeReward(), 1);
        EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::Player_LiXianOpen, 0), 1);
        EXPECT_EQ(game::PlayerDataModule::GetString(game::PlayerDataKey::DateTimeNow, "0"),
                  game::DateTime::Make(2026, 12, 23, 8, 15).TicksText());
        // The expected uptime is worked out from the fixed clock, in whole seconds since the
        // epoch, and both reports must carry the same one.
        const std::string uptime =
            "&uptime=" +
            std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(morning.time_since_epoch()).count());
        const std::string coins = std::to_string(game::PlayerModel::self->money);
        EXPECT_EQ(reports(), (std::vector<std::string>{
                                 "voltarro_levelnum: scenes=3&level=0&group_level=0&action=0" + uptime,
                                 "voltarro_coin: scenes=4&coin_num=" + coins + uptime,
                             }));
    }
    {
        // Nearly sixteen hours later but still the same calendar day, so neither announcement is
        // repeated.
        Boot second = boot(engine::makeTime(2026, 12, 23, 23, 59));
        EXPECT_EQ(second.sameDate(), 0);
        EXPECT_EQ(second.timeReward(), 0);
    }
    {
        // Two minutes after the last start's time the date has changed, and that alone counts as a
        // new day; a full 24 hours need not pass. The timed reward is not announced again.
        Boot nextDay = boot(engine::makeTime(2026, 12, 24, 0, 1));
        EXPECT_EQ(nextDay.sameDate(), 1);
        EXPECT_EQ(nextDay.timeReward(), 0);
    }
    // The clock set back a day: the stored day lies ahead, nothing is announced or overwritten.
    Boot setBack = boot(engine::makeTime(2026, 12, 23, 12, 0));
    EXPECT_EQ(setBack.sameDate(), 0);
    EXPECT_EQ(game::PlayerDataModule::GetString(game::PlayerDataKey::DateTimeNow, "0"),
              game::DateTime::Make(2026, 12, 24, 0, 1).TicksText());
}

TEST_F(StartupTest, StoredDayThatIsNotANumberCountsAsANewDay) {
    {
        // This runtime only serves to put unreadable text into the store. It is gone at the end of
        // the block, before the real start on the same folder.
        auto rt = std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
        game::PlayerDataModule::SetString(game::PlayerDataKey::DateTimeNow, "yesterday");
    }
    engine::LogCapture logs;
    Boot b = boot(engine::makeTime(2026, 12, 23, 8, 0));
    EXPECT_EQ(b.sameDate(), 1);
    EXPECT_TRUE(
        logs.contains(engine::LogLevel::Error, "\"yesterday\" under DateTimeNow is not a tick count"));
    // The bad text has been replaced by the current time, so the next start has a proper day to
    // compare with.
    EXPECT_EQ(game::PlayerDataModule::GetString(game::PlayerDataKey::DateTimeNow, "0"),
              game::DateTime::Make(2026, 12, 23, 8, 0).TicksText());
}

TEST_F(StartupTest, EveryRegisteredScreenOpensAndClosesUnderItsParent) {
    Boot b = boot(engine::makeTime(2026, 12, 23, 8, 0));
    auto& views = game::Singleton<game::ViewModuleManager>::GetSingleton();
    using game::ViewNames;
    // The game's registration order; screens not in the game yet are simply absent.
    const std::vector<std::string_view> order = {ViewNames::TimerewardViewModule,
                                                 ViewNames::AlertViewModule,
                                                 ViewNames::LogoViewModule,
                                                 ViewNames::NewPlayerTipsViewModule,
                                                 ViewNames::ResultViewModule,
                                                 ViewNames::HomeViewModel,
                                                 ViewNames::GameHeadView,
                                                 ViewNames::LoadingViewModule,
                                                 ViewNames::PausedView,
                                                 ViewNames::BuyTiliViewModule,
                                                 ViewNames::SituResultView,
                                                 ViewNames::NewUserTips,
                                                 ViewNames::RateGameView,
                                                 ViewNames::RandomBuffView,
                                                 ViewNames::AddHpView,
                                                 ViewNames::PlayerSkillViewModule};
    const auto names = views.GetAllKeys();
    size_t next = 0;
    // One forward pass over both lists. Screens that are not registered are stepped over, but the
    // cursor never goes back, so a name that comes too early in the registry is not found again:
    // if Logo came before Alert, the search for Alert would start at index 2, run to the end at 16
    // and fail.
    for (const std::string& name : names) {
        while (next < order.size() && order[next] != name) {
            ++next;
        }
        ASSERT_LT(next, order.size()) << name << " is registered out of the game's order";
    }
    // The order check accepts missing screens, so the ones that have to be there are asked for by
    // name.
    for (std::string_view notice :
         {ViewNames::AlertViewModule, ViewNames::LogoViewModule, ViewNames::NewPlayerTipsViewModule,
          ViewNames::LoadingViewModule, ViewNames::NewUserTips, ViewNames::RateGameView}) {
        EXPECT_NE(std::find(names.begin(), names.end(), notice), names.end()) << notice;
    }

    engine::LogCapture logs;
    for (const std::string& name : names) {
        // Two screens belong to the battle overlay layer; every other one to the main root.
        const bool mainRoot = name != ViewNames::PausedView && name != ViewNames::PlayerSkillViewModule;
        views.OpenView(name, mainRoot);
        EXPECT_TRUE(views.IsOpened(name)) << name;
        // Must stop the test on null, because the next check reads the panel's transform.
        ASSERT_NE(views.PanelRoot(name), nullptr) << name;
        EXPECT_EQ(views.PanelRoot(name)->transform().parent(),
                  mainRoot ? &game::UIManager::self->transform() : views.HealthbarCanvas())
            << name;
        game::UIManager::CloseView(name);
        EXPECT_FALSE(views.IsOpened(name)) << name;
        game::UIManager::CloseView(name); // closed already: nothing, not even a log line
    }
    // Covers the repeated closes in the loop, and has to come before the two calls below, which
    // log errors on purpose.
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0);
    EXPECT_EQ(views.HealthbarCanvas()->gameObject().name(), "UILayer");

    // The registered name begins with a blank, so the same word without it is an unknown key.
    views.OpenView("RateGameView", true);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "Open RateGameView view module is not found!"));
    views.CloseView("ShopViewModule", false);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "Close ShopViewModule view module is not found!"));
}

TEST(CanvasSizeFit, WiderScreensMatchHeightOthersMatchWidth) {
    engine::CanvasScaler scaler;
    const struct {
        int w, h;
        float match;
    } cases[] = {{720, 1280, 0}, {1080, 2340, 0}, {1536, 2048, 1}, {1280, 720, 1}};
    // Match 0 follows the width and 1 the height. By width over height, 720x1280 is 0.5625 and
    // 1080x2340 about 0.46, and both match width; 1536x2048 is 0.75 and 1280x720 about 1.78, and
    // both match height.
    for (const auto& c : cases) {
        // Put back to a value that no case expects, so a result left over from the previous case
        // cannot pass.
        scaler.setMatchWidthOrHeight(0.5f);
        game::FitCanvasScalerToScreen(scaler, c.w, c.h);
        EXPECT_EQ(scaler.matchWidthOrHeight(), c.match) << c.w << "x" << c.h;
    }
}

} // namespace
