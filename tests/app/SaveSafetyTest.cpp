// The saved game as the game's own program treats it: started with other cipher settings, in a
// folder it cannot write, on a full disk.
#include "support/GameProcess.h"
#include "support/SaveFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

using testing_support::GameProcessOptions;
using testing_support::runGame;
using testing_support::SaveFile;
using testing_support::TempDir;

namespace {

// Both names come from the game's own settings type, so the tests set the very variables that the
// game reads.
constexpr const char* kKeyVariable = game::PlayerStoreSettings::kKeyVariable;
constexpr const char* kIvVariable = game::PlayerStoreSettings::kIvVariable;

// Names only, without going into subfolders. A set is used because directory_iterator gives
// entries in no fixed order. Comparing two of these finds files that appeared or vanished; changed
// content has to be caught by comparing save.bytes().
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// The chapter is named outright and the seed is always 1, which is why the tests look for "(seed
// 1)" in the output.
std::vector<std::string> chapterRun(const std::filesystem::path& dataDir, int chapter = 1) {
    return {"--headless", "--autoplay", "--chapter",  std::to_string(chapter),
            "--seed",     "1",          "--data-dir", dataDir.string()};
}

// Every line of the run that speaks of coins being paid or saved says they were not saved.
void expectNoLineClaimsCoinsSaved(const std::string& out) {
    std::istringstream lines(out);
    int coinLines = 0;
    for (std::string line; std::getline(lines, line);) {
        // Three kinds of line count: coins paid, coins saved, and the home screen's own line.
        // "home: 120 coins saved" fails both expectations below, while "home: 120 coins, not
        // saved" passes both.
        if (line.find("coins paid") != std::string::npos || line.find("coins saved") != std::string::npos ||
            line.starts_with("home:")) {
            ++coinLines;
            EXPECT_EQ(line.find("coins saved"), std::string::npos) << line;
            EXPECT_NE(line.find("not saved"), std::string::npos) << line;
        }
    }
    // Without this, a run that printed nothing about coins would pass.
    EXPECT_GT(coinLines, 0) << "the run paid coins and said so:\n" << out;
}

// Each test gets a fixture of its own, so no save carries over from one to the next. The folder
// has to be declared before the save, because members are built in that order and the save takes
// the folder's path.
class SaveSafety : public ::testing::Test {
protected:
    // A save from one chapter won with the shipped settings.
    void makeSave() {
        std::string out, err;
        ASSERT_EQ(runGame(chapterRun(dir.path()), &out, &err), 0) << err;
        ASSERT_NE(out.find("chapter 1 (seed 1): won"), std::string::npos) << out;
        // The fallback of -1 cannot be taken for a real count, so a missing coin or level entry
        // fails the assertions that follow.
        coins = save.intValue("player_model_money", -1);
        ASSERT_GT(coins, 0);
        // Winning chapter 1 leaves the highest level at 5. Later runs that start from the home
        // screen go on to chapter 2 because of it.
        ASSERT_EQ(save.intValue("player_max_level_11_18_1", -1), 5);
    }

    TempDir dir;
    SaveFile save{dir.path()};
    // What makeSave() read from the save; 0 until it has run. Tests measure later coin counts
    // against it.
    int coins = 0;
};

TEST_F(SaveSafety, AStartWithOtherCipherSettingsStopsWithExitOneAndLeavesTheSaveByteForByte) {
    makeSave();
    const std::string before = save.bytes();
    const std::set<std::string> files = filesIn(dir.path());
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> env;
        const char* hint;
    };
    // Key and vector are tried separately and together, since either one alone has to be enough to
    // stop the start.
    const Case cases[] = {
        {"wrong key", {{kKeyVariable, "Wrong123"}}, ""},
        {"wrong vector", {{kIvVariable, "Wrong123"}}, "the vector differs"},
        {"both wrong", {{kKeyVariable, "Wrong123"}, {kIvVariable, "Wrong456"}}, ""},
    };
    for (const Case& c : cases) {
        GameProcessOptions options;
        options.env = c.env;
        std::string out, err;
        EXPECT_EQ(runGame(chapterRun(dir.path()), &out, &err, options), 1) << c.what;
        for (const char* named :
             {kKeyVariable, kIvVariable, "assets/config/store.json", "Nothing in the save"}) {
            // The message has to name both variables and the settings file whichever of the two is
            // wrong, so the player can find where to look.
            EXPECT_NE(err.find(named), std::string::npos) << c.what << ": " << err;
        }
        EXPECT_NE(err.find(c.hint), std::string::npos) << c.what << ": " << err;
        // The wrong values all begin with "Wrong", so this one search covers them all.
        EXPECT_EQ(err.find("Wrong"), std::string::npos) << "no cipher text is shown: " << err;
        EXPECT_EQ(out.find("chapter 1"), std::string::npos) << "nothing was played: " << out;
        // Checked after each case, because the next case starts from the same save.
        EXPECT_EQ(save.bytes(), before) << c.what;
        EXPECT_EQ(filesIn(dir.path()), files) << c.what;
    }
    // With the right settings again, the save is all there.
    std::string out, err;
    // Five frames without a chapter: enough to open the save, and no coins are won, so the count
    // must be exactly the one from makeSave().
    ASSERT_EQ(runGame({"--headless", "--frames", "5", "--data-dir", dir.path().string()}, &out, &err), 0)
        << err;
    EXPECT_EQ(save.intValue("player_model_money", -1), coins);
    EXPECT_EQ(save.intValue("player_max_level_11_18_1", -1), 5);
}

TEST_F(SaveSafety, ASaveFromBeforeTheCheckEntryOpensWithTheRightSettingsAndGetsItsCheckEntry) {
    makeSave();
    // The entry must be there to begin with, or deleting it would prove nothing.
    ASSERT_TRUE(save.value("SaveCheck").has_value());
    ASSERT_TRUE(save.exec("DELETE FROM prefs WHERE key = 'SaveCheck'"));
    // Taken after the deletion, since that changes the file too.
    const std::string before = save.bytes();

    GameProcessOptions wrong;
    wrong.env = {{kKeyVariable, "Wrong123"}};
    std::string out, err;
    EXPECT_EQ(runGame(chapterRun(dir.path()), &out, &err, wrong), 1);
    EXPECT_NE(err.find("other store settings"), std::string::npos) << err;
    // Equal bytes also show that the refused start did not add a check entry made with the wrong
    // key.
    EXPECT_EQ(save.bytes(), before);

    ASSERT_EQ(runGame({"--headless", "--frames", "5", "--data-dir", dir.path().string()}, &out, &err), 0)
        << err;
    EXPECT_TRUE(save.value("SaveCheck").has_value()) << "the check entry is written with the right settings";
    EXPECT_EQ(save.intValue("player_model_money", -1), coins);
}

TEST_F(SaveSafety, EditedEntriesAreNeitherUsedNorWrittenOverByAWholeRun) {
    makeSave();
    // Someone copies the coins over the upgrades bought and the highest level, and edits the coins.
    const auto rows = save.rows();
    // The entry is taken in its stored form. Copied under another key it is still a well-formed
    // entry, so it can only be turned down if the check takes the key into account.
    const std::string coinsEntry = rows.at("player_model_money");
    ASSERT_TRUE(
        save.exec("UPDATE prefs SET value = '" + coinsEntry + "' WHERE key = 'player_model_skillPoint'"));
    ASSERT_TRUE(
        save.exec("UPDATE prefs SET value = '" + coinsEntry + "' WHERE key = 'player_max_level_11_18_1'"));
    // One character is swapped for another of the same length: 'A' becomes 'B' and anything else
    // becomes 'A', so the entry is sure to differ from the original.
    std::string edited = coinsEntry;
    edited[3] = edited[3] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(save.exec("UPDATE prefs SET value = '" + edited + "' WHERE key = 'player_model_money'"));

    std::string out, err;
    // Exit code 0: single entries that fail their check do not stop the game, unlike wrong cipher
    // settings.
    ASSERT_EQ(runGame({"--headless", "--autoplay", "--chapters", "1", "--seed", "1", "--data-dir",
                       dir.path().string()},
                      &out, &err),
              0)
        << err;
    // The game's log puts the key directly before its Chinese words for "check failed".
    EXPECT_NE(err.find("player_model_money校验失败"), std::string::npos) << err;
    // Chapter 1 again: the highest level reads as 1, not the coin count it was given.
    EXPECT_NE(out.find("chapter 1 (seed 1)"), std::string::npos) << out;
    const auto after = save.rows();
    // The run played a chapter and still left all three entries as they were edited, so the
    // evidence is not lost.
    EXPECT_EQ(after.at("player_model_money"), edited);
    EXPECT_EQ(after.at("player_model_skillPoint"), coinsEntry);
    EXPECT_EQ(after.at("player_max_level_11_18_1"), coinsEntry);
    expectNoLineClaimsCoinsSaved(out);
}

TEST_F(SaveSafety, ASaveThatCannotBeWrittenShowsTheSavedProgressAndSaysNothingIsSaved) {
    namespace fs = std::filesystem;
    makeSave();
    const std::string before = save.bytes();
    const std::set<std::string> files = filesIn(dir.path());
    struct Case {
        const char* what;
        fs::perms folder;
        fs::perms file;
    };
    // Rights are given to group and others as well as the owner, because the game runs as another
    // user here. A folder also needs the execute right before files in it can be reached, so the
    // first case gives the folder 0555 and the file 0444; the second gives 0777 and 0444.
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms openable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const Case cases[] = {
        {"a read-only folder", readable | openable, readable},
        {"a read-only file in a folder anyone may write", fs::perms::all, readable},
    };
    for (const Case& c : cases) {
        fs::permissions(dir.path(), c.folder);
        fs::permissions(save.path(), c.file);
        GameProcessOptions player;
        player.asOtherUser = true; // root writes everywhere; a player does not

        std::string out, err;
        // With --chapters the run starts from the home screen and the save decides which chapter
        // comes next. chapterRun() names the chapter itself and would not show whether the save
        // was read.
        ASSERT_EQ(runGame({"--headless", "--autoplay", "--chapters", "1", "--seed", "1", "--data-dir",
                           dir.path().string()},
                          &out, &err, player),
                  0)
            << c.what << "\n"
            << err;
        EXPECT_NE(err.find("will not save"), std::string::npos) << c.what << ": " << err;
        // The saved progress is there: the home screen offers chapter 2, opened by the win before.
        EXPECT_NE(out.find("chapter 2 (seed 1)"), std::string::npos) << c.what << ": " << out;
        const std::regex home(R"(home: (\d+) coins)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, home)) << out;
        // At least, not exactly: the run may count coins it has just won on top of the saved ones.
        EXPECT_GE(std::stoi(m[1]), coins) << c.what << ": the coins saved before are counted on";
        expectNoLineClaimsCoinsSaved(out);
        EXPECT_EQ(save.bytes(), before) << c.what;
        std::set<std::string> now = filesIn(dir.path());
        // The report log is not part of the save, and a folder open to writing may gain one, so it
        // is left out on both sides.
        now.erase("reports.jsonl");
        std::set<std::string> saveFiles = files;
        saveFiles.erase("reports.jsonl");
        EXPECT_EQ(now, saveFiles) << c.what;
    }
    // The owner's rights are added to whatever the last case left, so the folder can be changed
    // and cleared again whichever case comes last.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(SaveSafety, AFullDiskAtTheStartLeavesNoStrayFilesAndSaysNothingIsSaved) {
    GameProcessOptions fullDisk;
    // A limit of zero bytes per file stands in for a full disk. Files already there can still be
    // read, which the second half relies on.
    fullDisk.fileSizeLimit = 0;
    {
        // A first start: no save can be made at all.
        std::string out, err;
        ASSERT_EQ(runGame(chapterRun(dir.path()), &out, &err, fullDisk), 0) << err;
        EXPECT_NE(err.find("will not save"), std::string::npos) << err;
        for (const std::string& name : filesIn(dir.path())) {
            // The prefix also catches SQLite's companion files, which are named after the
            // database, such as prefs.sqlite3-journal.
            EXPECT_FALSE(name.starts_with("prefs.sqlite3")) << name << " was left behind";
        }
        expectNoLineClaimsCoinsSaved(out);
    }
    // A save made earlier, on a disk that has filled up since.
    makeSave();
    // makeSave() ran without the limit and in the same folder, so these are the bytes of a
    // complete save, written after the disk had been "full" once.
    const std::string before = save.bytes();
    const std::set<std::string> files = filesIn(dir.path());
    std::string out, err;
    ASSERT_EQ(runGame({"--headless", "--autoplay", "--chapters", "1", "--seed", "1", "--data-dir",
                       dir.path().string()},
                      &out, &err, fullDisk),
              0)
        << err;
    EXPECT_NE(out.find("chapter 2 (seed 1)"), std::string::npos) << "the save was read: " << out;
    expectNoLineClaimsCoinsSaved(out);
    EXPECT_EQ(save.bytes(), before);
    // The report log stays in this comparison, but only by name; its content is not compared.
    EXPECT_EQ(filesIn(dir.path()), files);
}

} // namespace
