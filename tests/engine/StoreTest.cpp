/*
 * Checks the SQLite key-value store through its own calls, through the contents of its file and
 * through a Runtime that opens it from the dataDir option. Durability is proved by reading the
 * file over a separate raw SQLite connection while the store is still open. Failure tests lock,
 * damage or replace the file and then expect a logged error and a result the caller can tell from
 * an absent key. Tests that need a file work in a TempDir; the last one points XDG_DATA_HOME there
 * for a moment.
 */
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

using engine::SqliteStore;
using testing_support::TempDir;

namespace {

// Reads the table straight out of the file, the way a second program would after a crash.
std::vector<std::pair<std::string, std::string>> rowsInFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // Read-only, so a missing file is an error here and is not quietly created as an empty
    // database.
    EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &s, nullptr),
              SQLITE_OK);
    std::vector<std::pair<std::string, std::string>> rows;
    // SQLite leaves the statement null when preparing fails; the check then yields no rows. The
    // text pointers last only until the next step, so each row is copied into strings at once.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                          reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    // Must come before the close, since sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST(SqliteStore, GetSetRemoveContainsKeys) {
    auto store = SqliteStore::openInMemory();
    EXPECT_FALSE(store->get("coins").has_value());
    EXPECT_FALSE(store->contains("coins"));

    EXPECT_TRUE(store->set("coins", "120"));
    EXPECT_TRUE(store->set("b", ""));
    EXPECT_TRUE(store->set("a", "x"));
    EXPECT_TRUE(store->set("coins", "-25")); // overwrite, no second row
    EXPECT_EQ(store->get("coins"), "-25");
    EXPECT_EQ(store->get("b"), ""); // an empty value is a value, not an absent key
    EXPECT_TRUE(store->contains("b"));
    // Written as coins, b, a but listed sorted, with the overwritten key appearing once.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "b", "coins"}));

    EXPECT_TRUE(store->remove("a"));
    EXPECT_FALSE(store->remove("a"));
    EXPECT_FALSE(store->contains("a"));
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"b", "coins"}));
}

TEST(SqliteStore, KeysAndValuesAreDataNeverSql) {
    auto store = SqliteStore::openInMemory();
    // Pasted into a statement, the quote would end the string and the rest would run as SQL. It is
    // used as a key and as a value, and the count of two keys shows that the table survived.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    const std::string unicode = "校验失败 & \"quoted\" \n line";
    ASSERT_TRUE(store->set(hostile, unicode));
    ASSERT_TRUE(store->set("other", hostile));
    EXPECT_EQ(store->get(hostile), unicode);
    EXPECT_EQ(store->get("other"), hostile);
    EXPECT_EQ(store->keys().size(), 2u);
    // A wildcard in a key matches only itself.
    EXPECT_FALSE(store->contains("%"));
    EXPECT_FALSE(store->remove("%"));
}

TEST(SqliteStore, EveryWriteIsInTheFileWhenTheCallReturns) {
    TempDir dir;
    const auto file = dir.path() / "save" / SqliteStore::kFileName;
    {
        // The test does not make the "save" folder, so openInFolder has to create it.
        auto store = SqliteStore::openInFolder(dir.path() / "save");
        EXPECT_EQ(store->file(), file);
        ASSERT_TRUE(store->set("player_model_money", "5000"));
        ASSERT_TRUE(store->set("player_model_spirit", "4"));
        ASSERT_TRUE(store->remove("player_model_spirit"));
        // The capital P sorts before the lower-case p, so this key comes first in the rows read
        // below although it was written last.
        ASSERT_TRUE(store->set("Player_GunList", "1,2"));
        // Still open: another reader of the file already sees every write.
        EXPECT_EQ(rowsInFile(file), (std::vector<std::pair<std::string, std::string>>{
                                        {"Player_GunList", "1,2"}, {"player_model_money", "5000"}}));
    }
    auto reopened = SqliteStore::openInFolder(dir.path() / "save");
    EXPECT_EQ(reopened->get("player_model_money"), "5000");
    EXPECT_EQ(reopened->get("Player_GunList"), "1,2");
    EXPECT_FALSE(reopened->contains("player_model_spirit"));
}

TEST(SqliteStore, FileThatIsNotAStoreIsRefusedAndLeftUntouched) {
    TempDir dir;
    const auto file = dir.path() / SqliteStore::kFileName;
    const std::string junk(4096, 'J');
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the store tries to open it.
    std::ofstream(file, std::ios::binary) << junk;
    try {
        SqliteStore::open(file);
        FAIL() << "a file that is not a store was opened";
    } catch (const engine::StoreError& e) {
        // The message must name the file and tell the user what to do with it.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("move it away"), std::string::npos);
    }
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST(SqliteStore, FailedWriteIsReportedAndKeepsThePreviousValue) {
    TempDir dir;
    auto store = SqliteStore::openInFolder(dir.path());
    ASSERT_TRUE(store->set("player_model_money", "100"));

    // Another program holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / SqliteStore::kFileName).string().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock now, not at the first write. Others can still read, which is
    // why the get below works while the lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::LogCapture log;
    EXPECT_FALSE(store->set("player_model_money", "999"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot save 'player_model_money'"));
    EXPECT_FALSE(log.contains("999")); // values may be secret; only the key is named
    EXPECT_EQ(store->get("player_model_money"), "100");

    // Gives the lock back; the same store object then writes without being reopened.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->set("player_model_money", "999")); // the store is usable again afterwards
    EXPECT_EQ(store->get("player_model_money"), "999");
}

TEST(SqliteStore, DamagedEntriesReadAsFailedNotAsAbsent) {
    TempDir dir;
    const auto file = dir.path() / SqliteStore::kFileName;
    {
        auto store = SqliteStore::openInFolder(dir.path());
        ASSERT_TRUE(store->set("player_model_money", "100"));
        // An absent key is an ordinary answer with failed unset, the counterpart to the damaged
        // read below.
        EXPECT_FALSE(store->lookup("absent").failed);
    }
    // Damage every page after the first (the table and its key index), as a failing device would.
    const auto size = std::filesystem::file_size(file);
    // Makes sure there is something past the first 4096 bytes to damage, and keeps the subtraction
    // below from wrapping around.
    ASSERT_GT(size, 4096u);
    {
        // Opening for both reading and writing keeps the existing contents. The first page stays
        // whole, so the later open succeeds and only the read of the entry fails.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string junk(size - 4096, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto store = SqliteStore::open(file);
    engine::LogCapture log;
    const engine::Store::Lookup damaged = store->lookup("player_model_money");
    EXPECT_TRUE(damaged.failed);
    EXPECT_FALSE(damaged.value.has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot read 'player_model_money'"));
}

TEST(RuntimeStore, LivesInTheDataFolderAcrossRuns) {
    TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.path();
    {
        engine::Runtime rt(options);
        // The free function reaches the store of the Runtime alive at the moment. That Runtime
        // ends with this scope, so the second one has to get the value from disk.
        ASSERT_TRUE(engine::store().set("DateTimeNow", "638000000000000000"));
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / SqliteStore::kFileName));
    engine::Runtime rt(options);
    EXPECT_EQ(engine::store().get("DateTimeNow"), "638000000000000000");
}

TEST(RuntimeStore, UnusableFileFallsBackToMemoryWithAnError) {
    TempDir dir;
    std::ofstream(dir.path() / SqliteStore::kFileName, std::ios::binary) << std::string(2048, 'J');
    engine::RuntimeOptions options;
    options.dataDir = dir.path();
    engine::Runtime rt(options);
    engine::LogCapture log;
    // The store still accepts and returns values from memory; what is lost is the saving, and the
    // log has to say so.
    EXPECT_TRUE(rt.store().set("k", "v"));
    EXPECT_EQ(rt.store().get("k"), "v");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "will not save it"));
}

TEST(RuntimeStore, WithoutDataFolderEachRunStartsEmpty) {
    {
        // Default options name no data folder, so what is set here ends with this Runtime.
        engine::Runtime rt;
        ASSERT_TRUE(rt.store().set("k", "v"));
    }
    engine::Runtime rt;
    EXPECT_TRUE(rt.store().keys().empty());
}

TEST(DataFolder, IsTheUsersApplicationDataFolder) {
    TempDir dir;
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the text getenv returned. Afterwards the old
    // pointer only tells whether the variable was set at all, so an unset variable is unset again
    // and not left empty.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::filesystem::path folder = engine::defaultDataFolder();
    previous ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");

    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Both sides are resolved first, so a temporary folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(std::filesystem::weakly_canonical(folder).parent_path(),
              std::filesystem::weakly_canonical(dir.path()));
    EXPECT_EQ(std::filesystem::weakly_canonical(folder).filename(), "SteelCover");
}
