/*
 * Tests whole battles played by the autopilot, first through PlayBattle on a runtime the fixture
 * has booted, then through RunGame with the options a command line would give. The fixture's tests
 * compare the returned report with the report log and the stored player data. The RunGame tests
 * capture stdout or stderr and judge a run by its exit code, its printed text or the libraries it
 * loaded. One test in between plays nothing and only checks the JSON summary.
 */
#include "support/StartSceneFixture.h"
#include "support/TestRuntime.h"

#include "engine/store/DataFolder.h"
#include "game/app/BattleRun.h"
#include "game/app/GameRun.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

using namespace game;

namespace {

// The constructor boots the start scene, so the runtime and its data folder are ready before each
// test body runs.
class BattleRunTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    BattleRunTest() { boot(); }

    // The "data" of every report of `table` in the data folder's report log, in order, with its time.
    std::vector<std::string> reportsWithTime(const std::string& table) const {
        return testing_support::reportsOf(dataDir.path(), table);
    }
};

TEST_F(BattleRunTest, TheAutopilotPlaysLevelOneToItsEnd) {
    BattleRunSettings s;
    s.firstLevel = 1;
    s.levelCount = 1;
    const BattleReport r = PlayBattle(*runtime, s);
    ASSERT_TRUE(r.reachedEnd()) << r.error;
    EXPECT_EQ(r.result, "won");
    // An ASSERT, because front() on the next line is undefined for an empty list.
    ASSERT_EQ(r.levels.size(), 1u);
    const LevelReport& l = r.levels.front();
    EXPECT_EQ(l.level, 1);
    EXPECT_EQ(l.result, "won");
    EXPECT_EQ(l.groups, 2);
    EXPECT_EQ(l.robots_killed, 4) << "every robot of both groups";
    EXPECT_GT(l.shots, 0);
    EXPECT_GT(l.health, 0);
    EXPECT_GT(l.coins, 0);
    EXPECT_GT(l.sim_seconds, 5.0);
}

TEST_F(BattleRunTest, AHeadlessChapterLogsItsLevelProgressInOrderWithWholeUtcSeconds) {
    BattleRunSettings s;
    s.firstLevel = ChapterFirstLevel(1);
    s.levelCount = 5;
    const BattleReport r = PlayBattle(*runtime, s);
    ASSERT_TRUE(r.reachedEnd()) << r.error;
    // The autopilot may lose the chapter; both outcomes are accepted, and only the check of the
    // chapter's end further down depends on which it was.
    ASSERT_TRUE(r.result == "won" || r.result == "lost") << r.result;

    const auto progress = reportsWithTime("voltarro_levelnum");
    ASSERT_FALSE(progress.empty());
    // regex_match needs the whole text to fit, so the digits after uptime= must run to the end: 12
    // passes, 12.5 fails at the dot. That is the check for whole seconds.
    const std::regex shape(R"(scenes=(\d+)&level=(\d+)&group_level=(\d+)&action=(\d+)&uptime=\d+)");
    int lastLevel = 0;
    bool started = false;
    for (const std::string& data : progress) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(data, m, shape)) << data;
        const int level = std::stoi(m[2]);
        // rfind with position 0 can only match at the start, so this tests for a prefix.
        if (data.rfind("scenes=1&level=1&group_level=1&action=1&", 0) == 0) {
            started = true; // the battle's start comes before any of its levels' progress
        }
        // Entries with level 0 stay out of the order check, where they would count as a step back
        // after any real level.
        if (level > 0) {
            EXPECT_TRUE(started) << data;
            // A level may report several times, so a repeat passes: 3, 3, 4 is in order, 4, 3 is
            // not.
            EXPECT_GE(level, lastLevel) << "levels in order: " << data;
            lastLevel = level;
        }
    }
    EXPECT_EQ(lastLevel, r.levels.back().level) << "the log ends in the level the chapter ended in";
    EXPECT_TRUE(r.home) << "the results were collected and the home screen is back";
    EXPECT_TRUE(Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::HomeViewModel));
    EXPECT_GT(r.coins_paid, 0);
    // The whole balance is compared with the pay-out, which holds only because the player starts
    // this test with no money.
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_money", 0), r.coins_paid) << "the pay-out is stored";
    // Either way the results screen has the last word; a won chapter reported its end before it.
    const std::string& last = progress.back();
    EXPECT_NE(last.find("&action=7&"), std::string::npos) << "the results: " << last;
    if (r.result == "won") {
        EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](const std::string& d) {
            return d.rfind("scenes=2&level=5&", 0) == 0;
        })) << "the chapter's end is reported";
    }
}

TEST(BattleReport, TheSummaryCarriesEveryLevelField) {
    BattleReport r;
    r.chapter = 1;
    r.seed = 4;
    r.result = "lost";
    LevelReport l;
    l.level = 2;
    l.result = "lost";
    l.groups = 1;
    l.robots_killed = 3;
    l.shots = 80;
    l.hits_taken = 12;
    l.coins = 30;
    l.sim_seconds = 40.5;
    l.wall_ms = 60;
    r.levels = {l};
    const auto j = nlohmann::json::parse(r.ToJson());
    EXPECT_EQ(j["chapter"], 1);
    EXPECT_EQ(j["seed"], 4);
    EXPECT_EQ(j["result"], "lost");
    ASSERT_EQ(j["levels"].size(), 1u);
    const auto& level = j["levels"][0];
    for (const char* key : {"level", "result", "groups", "robots_killed", "shots", "hits_taken", "health",
                            "coins", "sim_seconds", "wall_ms"}) {
        // health is the one listed key that is never set above, so finding it shows that a field
        // left at its default is written too.
        EXPECT_TRUE(level.contains(key)) << key;
    }
    EXPECT_EQ(level["robots_killed"], 3);
    EXPECT_DOUBLE_EQ(level["sim_seconds"].get<double>(), 40.5);
}

TEST(GameRun, UnusableStoreSettingsStopTheStartWithAnErrorExit) {
    testing_support::TempDir dir;
    // The environment belongs to the whole process, so the variable is removed right after the
    // run; left in place, it would stop the games that later tests start.
    setenv(PlayerStoreSettings::kKeyVariable, "short", 1);
    GameOptions o;
    o.headless = true;
    o.dataDir = dir.path().string();
    o.frames = 1;
    testing::internal::CaptureStderr();
    const int code = RunGame(o);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv(PlayerStoreSettings::kKeyVariable);
    EXPECT_NE(code, 0);
    EXPECT_NE(err.find("cannot start"), std::string::npos) << err;
}

TEST(GameRun, ConflictingOrIncompleteBattleOptionsAreRefused) {
    struct Case {
        int level, chapter, chapters;
        bool autoplay;
        const char* message;
    };
    // 0 stands for an option that was not given. In order, the cases are level 2 together with
    // chapter 1, autoplay with nowhere to start, level 2 together with a chapter count, and two
    // chapters without autoplay.
    for (const Case& c :
         {Case{2, 1, 0, false, "either --level or --chapter"}, Case{0, 0, 0, true, "add --level N"},
          Case{2, 0, 1, true, "leave out --level"}, Case{0, 0, 2, false, "add --autoplay"}}) {
        GameOptions o;
        o.level = c.level;
        o.chapter = c.chapter;
        o.chapters = c.chapters;
        o.autoplay = c.autoplay;
        testing::internal::CaptureStderr();
        EXPECT_NE(RunGame(o), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// The autopilot plays level 1 headless with `seed`, saving into `dir`.
GameOptions autoplayLevelOne(const testing_support::TempDir& dir, uint64_t seed) {
    GameOptions o;
    o.headless = true;
    o.autoplay = true;
    o.level = 1;
    o.dataDir = dir.path().string();
    o.seed = seed;
    return o;
}

// Windows, sound devices and controllers are what SDL is for; a headless battle, sounds and all, runs
// without ever loading it or its mixer (and the display and sound libraries they pull in).
TEST(GameRun, AHeadlessBattleNeverLoadsSdlOrItsMixer) {
    testing_support::TempDir dir;
    GameOptions o = autoplayLevelOne(dir, 7);
    // Captured only to keep the battle's own output out of the test log; the text is dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunGame(o), 0);
    testing::internal::GetCapturedStdout();
    for (const char* library : {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0"}) {
        // RTLD_NOLOAD loads nothing: dlopen returns a handle only if the library is already in the
        // process. The question is therefore about the whole process, and a library brought in by
        // an earlier test in the same program would fail this one too.
        void* loaded = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(loaded, nullptr) << library << " was loaded";
        if (loaded) {
            // Even with RTLD_NOLOAD a returned handle adds a reference to the library, so it is
            // given back.
            dlclose(loaded);
        }
    }
}

// A run without --seed draws its own and prints it, so the same run can be played again; the seed it
// prints is the one the battle used.
TEST(GameRun, ADrawnSeedIsPrintedAndIsTheOneTheBattlePlays) {
    testing_support::TempDir dir;
    GameOptions o = autoplayLevelOne(dir, 424242);
    // The seed is fixed but marked as drawn, so the run prints its hint while the test still knows
    // which number to look for.
    o.seedDrawn = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunGame(o), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("seed 424242 (play this run again with --seed 424242)"), std::string::npos) << out;
    EXPECT_NE(out.find("(seed 424242)"), std::string::npos) << "the closing line names it too: " << out;

    o.seedDrawn = false; // chosen on the command line: nothing extra to say
    testing::internal::CaptureStdout();
    // The second run differs only in the flag, so a missing hint can be put down to it and not to
    // the seed.
    EXPECT_EQ(RunGame(o), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("play this run again"), std::string::npos);
}

} // namespace
