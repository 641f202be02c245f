// Replays through the game's own program: a battle recorded with --record and played back with
// --replay gives the same summary; a replay of another build or a damaged one is refused plainly.
//
// A replay is played only by the build that recorded it, so a battle kept in the repository could
// never be played by the next build. The tests therefore record their battles with the program under
// test and replay them at once; the kept fixture (recorded by another build) checks the refusal.
#include "support/GameProcess.h"
#include "support/RunSummary.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using testing_support::runGame;
using testing_support::TempDir;

namespace {

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The summary as written, less the machine's own timing of each level.
std::string battleOf(const std::filesystem::path& summary) {
    return testing_support::withoutWallTimes(nlohmann::json::parse(readText(summary))).dump(2);
}

class Replay : public ::testing::Test {
protected:
    // Records `battle` played by the built-in player on `data` and replays it; both summaries.
    void recordAndReplay(const std::vector<std::string>& battle, const std::filesystem::path& data) {
        std::vector<std::string> record = {
            "--headless",   "--autoplay",       "--seed",     "11",
            "--start-time", "2026-03-02T08:00", "--data-dir", data.string(),
            "--record",     replay.string(),    "--summary",  (dir.path() / "recorded.json").string()};
        record.insert(record.end(), battle.begin(), battle.end());
        std::string err;
        ASSERT_EQ(runGame(record, nullptr, &err), 0) << err;
        ASSERT_EQ(runGame({"--headless", "--replay", replay.string(), "--summary",
                           (dir.path() / "replayed.json").string()},
                          nullptr, &err),
                  0)
            << err;
        EXPECT_EQ(err.find("went otherwise"), std::string::npos) << err;
    }

    TempDir dir;
    std::filesystem::path replay = dir.path() / "battle.replay";
};

TEST_F(Replay, AChapterOfAFreshPlayerReplaysToTheSameSummary) {
    recordAndReplay({"--chapter", "1"}, dir.path() / "data");
    const std::string recorded = battleOf(dir.path() / "recorded.json");
    EXPECT_EQ(battleOf(dir.path() / "replayed.json"), recorded);
    EXPECT_NE(recorded.find("\"result\": \"won\""), std::string::npos) << recorded;
    const std::string text = readText(replay);
    EXPECT_NE(text.find("store fresh"), std::string::npos);
    EXPECT_NE(text.find(" down "), std::string::npos) << "the finger's presses are kept";
}

TEST_F(Replay, ALevelPlayedOnASavedGameReplaysFromThatSave) {
    const std::filesystem::path data = dir.path() / "data";
    std::string err;
    // A first chapter leaves coins and an open chapter 2 in the save.
    ASSERT_EQ(
        runGame({"--headless", "--autoplay", "--chapter", "1", "--seed", "4", "--data-dir", data.string()},
                nullptr, &err),
        0)
        << err;
    recordAndReplay({"--level", "6"}, data);
    EXPECT_EQ(battleOf(dir.path() / "replayed.json"), battleOf(dir.path() / "recorded.json"));
    EXPECT_NE(readText(replay).find("store base64"), std::string::npos);
    // The replay played in a folder of its own: the player's save is as the recording left it.
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite3"));
}

TEST_F(Replay, RefusesAnotherBuildsReplayAndDamagedOnesWithTheReason) {
    const std::filesystem::path fixture =
        std::filesystem::path(SC_SOURCE_DIR) / "tests/fixtures/replays/other-build-level1.replay";
    std::string err;
    EXPECT_EQ(runGame({"--headless", "--replay", fixture.string()}, nullptr, &err), 1);
    EXPECT_NE(err.find("recorded by build steelcover-0123456789abcdef and this is build steelcover-"),
              std::string::npos)
        << err;

    const std::string text = readText(fixture);
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"hello\n", "not a Steel Cover replay"},
        {text.substr(0, text.find("end ")), "cut short"},
        {text.substr(0, text.find("181 up")), "the input ends after 1 of its 12 events"},
        {std::string(text).replace(text.find("181 up"), 6, "181 sideways"), "line 13: an event is"},
    };
    for (const Case& c : cases) {
        std::ofstream(replay, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(runGame({"--headless", "--replay", replay.string()}, nullptr, &err), 1) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    EXPECT_EQ(runGame({"--headless", "--replay", replay.string(), "--chapter", "2"}, nullptr, &err), 1);
    EXPECT_NE(err.find("leave out"), std::string::npos) << err;
    EXPECT_EQ(runGame({"--replay", (dir.path() / "none.replay").string()}, nullptr, &err), 1);
    EXPECT_NE(err.find("cannot read the replay"), std::string::npos) << err;
}

} // namespace
