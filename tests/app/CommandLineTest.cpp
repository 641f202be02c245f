// The game's command line as a tester types it, through the game's own program.
#include "support/GameProcess.h"
#include "support/SaveFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

using testing_support::runGame;
using testing_support::SaveFile;
using testing_support::TempDir;

namespace {

// Runs the game program against a temporary folder that is new for each test, and reads the save
// left there. Runs within one test share the folder, so a later run starts from what an earlier
// one saved.
class CommandLine : public ::testing::Test {
protected:
    // Every run in these tests gets its arguments through here, which keeps its data inside the
    // temporary folder.
    std::vector<std::string> with(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", dir.path().string()});
        return args;
    }

    // Must stay above save, whose initialiser reads dir.path(): members are built in the order
    // they are declared.
    TempDir dir;
    SaveFile save{dir.path()};
};

TEST_F(CommandLine, BattlesOutsideTheGameAndBadSeedsAreRefusedWithExitOne) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case pairs arguments with a piece of the expected message. Several sit one step past a
    // limit: chapter 21 of 20, level 101 of 100, 10001 chapters of 10000, and seed
    // 18446744073709551616, which is 2^64 and one more than an unsigned 64-bit number can hold.
    const Case cases[] = {
        // 5 x 429496730 overflows a 32-bit level number; the game has 20 chapters of 5 levels.
        {{"--chapter", "429496730"}, "past the last chapter: the game has chapters 1 to 20"},
        {{"--chapter", "21"}, "past the last chapter: the game has chapters 1 to 20 (levels 1 to 100)"},
        {{"--level", "101"}, "past the last level: the game has levels 1 to 100"},
        {{"--level", "0"}, "not in range 1"},
        {{"--chapter", "99999999999"}, "--chapter"},
        {{"--chapters", "10001"}, "at most 10000"},
        {{"--chapter", "1", "--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"--chapter", "1", "--seed=-7"}, "\"-7\" is not one"},
        {{"--chapter", "1", "--seed", "18446744073709551616"}, "is not one"},
        {{"--chapter", "1", "--seed", "1e3"}, "is not one"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--autoplay"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out, err;
        EXPECT_EQ(runGame(with(args), &out, &err), 1) << c.args.front() << " " << c.args.back() << "\n"
                                                      << out;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args.back() << ": " << err;
        EXPECT_EQ(out.find("won after"), std::string::npos) << out;
    }
    // The cases share one folder, so a single check after the loop catches a save written by any
    // of them.
    EXPECT_FALSE(save.exists()) << "nothing was started, so nothing was saved";
}

TEST_F(CommandLine, TheLastChapterAndTheLargestSeedAreAccepted) {
    std::string out, err;
    // Both values are the highest allowed; the seed is 2^64 - 1. The frame limit bounds the run,
    // and the test looks at the exit code and the printed seed, not at who wins.
    EXPECT_EQ(runGame(with({"--headless", "--autoplay", "--chapter", "20", "--frames", "120", "--seed",
                            "18446744073709551615"}),
                      &out, &err),
              0)
        << err;
    EXPECT_NE(out.find("chapter 20 (seed 18446744073709551615)"), std::string::npos) << out;
}

TEST_F(CommandLine, ASummaryThatCannotBeWrittenIsAnErrorWithExitOne) {
    const std::string folder = dir.path().string();
    // Three ways for writing to fail: a parent folder that does not exist, a target that is itself
    // a folder, and /dev/full, which opens normally but refuses the data as if the disk were full.
    // The last one catches a program that checks only whether the file opened.
    for (const std::string& target : {folder + "/missing/summary.json", folder, std::string("/dev/full")}) {
        std::string out, err;
        EXPECT_EQ(
            runGame(with({"--headless", "--autoplay", "--level", "1", "--summary", target}), &out, &err), 1)
            << target;
        EXPECT_NE(err.find("cannot write the summary to " + target), std::string::npos) << err;
    }
    std::string out, err;
    // This path could be written to; the refusal comes from asking for a summary without a battle.
    EXPECT_EQ(runGame(with({"--headless", "--frames", "2", "--summary", folder + "/s.json"}), &out, &err), 1);
    EXPECT_NE(err.find("--summary is written by a battle's run"), std::string::npos) << err;
    // A writable one is written whole.
    const std::string summary = folder + "/level1.json";
    ASSERT_EQ(runGame(with({"--headless", "--autoplay", "--level", "1", "--summary", summary}), &out, &err),
              0)
        << err;
    std::ifstream in(summary);
    // With exceptions off, a file that was cut short gives a discarded value, so the next line
    // fails the test instead of a throw ending it.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json["levels"][0]["level"], 1);
}

TEST_F(CommandLine, AJumpIntoAChapterThatIsNotOpenOpensNothing) {
    // A new save has only chapter 1 open; chapter 2 ends on level 10, whose results would save it.
    std::string out, err;
    ASSERT_EQ(runGame(with({"--headless", "--autoplay", "--level", "10", "--seed", "1"}), &out, &err), 0)
        << err;
    // An ASSERT, because an unchanged save proves something only if the results were really
    // collected.
    ASSERT_NE(out.find("back home"), std::string::npos) << "the results were collected: " << out;
    EXPECT_EQ(save.intValue("player_max_level_11_18_1", 1), 1) << out;
    ASSERT_EQ(runGame(with({"--headless", "--autoplay", "--chapter", "3", "--seed", "1"}), &out, &err), 0)
        << err;
    EXPECT_EQ(save.intValue("player_max_level_11_18_1", 1), 1) << out;
}

TEST_F(CommandLine, AJumpIntoAnOpenChapterThatIsWonCountsAsThatChapterWon) {
    std::string out, err;
    // The checks below need this win, and seed 1 is relied on to bring it. A change to the
    // battle's balance or to its use of random numbers may call for another seed here.
    ASSERT_EQ(runGame(with({"--headless", "--autoplay", "--chapter", "1", "--seed", "1"}), &out, &err), 0)
        << err;
    ASSERT_NE(out.find("chapter 1 (seed 1): won"), std::string::npos) << out;
    EXPECT_EQ(save.intValue("player_max_level_11_18_1", 1), 5) << "as a win from the level select gives";
    // Chapter 2 is open now; a jump to its last level plays it and at most finishes that chapter.
    ASSERT_EQ(runGame(with({"--headless", "--autoplay", "--level", "10", "--seed", "1"}), &out, &err), 0)
        << err;
    EXPECT_GE(save.intValue("player_max_level_11_18_1", 1), 5);
    // The jump to level 10 may be won or lost, so only the range is fixed: nothing below the 5
    // already earned, and nothing past 10, where chapter 2 ends.
    EXPECT_LE(save.intValue("player_max_level_11_18_1", 1), 10);
}

} // namespace
