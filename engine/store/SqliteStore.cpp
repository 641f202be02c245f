#include "engine/store/SqliteStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <system_error>

namespace engine {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// Resets a statement and clears its bindings whatever way the scope is left.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : m_s(s) {}
    ~StatementUse() {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_s;
};

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int bytes = sqlite3_column_bytes(s, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

std::string describe(const std::filesystem::path& file) {
    return file.empty() ? std::string("the store in memory") : "the store file " + file.string();
}

} // namespace

SqliteStore::SqliteStore(sqlite3* db, std::filesystem::path file) : m_db(db), m_file(std::move(file)) {}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* s : {m_get, m_set, m_remove, m_keys}) {
        sqlite3_finalize(s);
    }
    sqlite3_close(m_db);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& file) {
    const bool inMemory = file.empty();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.string().c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw StoreError("cannot open " + describe(file) + ": " + why +
                         "; check that its folder exists and is writable");
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, file));
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game holding the file briefly should delay a write, not fail it.
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; ") + kSchema;
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("cannot use " + describe(file) + " as the saved game: " + why +
                         "; the file was left untouched - move it away to start a new save");
    }
    store->prepareAll();
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::openInFolder(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        throw StoreError("cannot create the data folder " + dataDir.string() + ": " + ec.message() +
                         "; choose a writable folder with --data-dir");
    }
    return open(dataDir / kFileName);
}

std::unique_ptr<SqliteStore> SqliteStore::openInMemory() {
    return open({});
}

void SqliteStore::prepareAll() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK) {
            throw StoreError("cannot use " + describe(m_file) +
                             " as the saved game: " + sqlite3_errmsg(m_db) +
                             "; the file was left untouched - move it away to start a new save");
        }
    };
    prepare("SELECT value FROM prefs WHERE key = ?1", &m_get);
    prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
            "excluded.value",
            &m_set);
    prepare("DELETE FROM prefs WHERE key = ?1", &m_remove);
    prepare("SELECT key FROM prefs ORDER BY key", &m_keys);
}

std::string SqliteStore::where() const {
    return describe(m_file);
}

Store::Lookup SqliteStore::lookup(std::string_view key) const {
    StatementUse use(m_get);
    bindText(m_get, 1, key);
    const int rc = sqlite3_step(m_get);
    if (rc == SQLITE_ROW) {
        return {columnText(m_get, 0), false};
    }
    if (rc != SQLITE_DONE) {
        logError("Store: cannot read '{}' from {}: {}; the saved value is left as it is", key, where(),
                 sqlite3_errmsg(m_db));
        return {std::nullopt, true};
    }
    return {};
}

bool SqliteStore::set(std::string_view key, std::string_view value) {
    StatementUse use(m_set);
    bindText(m_set, 1, key);
    bindText(m_set, 2, value);
    if (sqlite3_step(m_set) != SQLITE_DONE) {
        logError(
            "Store: cannot save '{}' to {}: {}; the previous value is kept - free some space on the device "
            "or check that the folder is writable",
            key, where(), sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

bool SqliteStore::remove(std::string_view key) {
    StatementUse use(m_remove);
    bindText(m_remove, 1, key);
    if (sqlite3_step(m_remove) != SQLITE_DONE) {
        logError("Store: cannot remove '{}' from {}: {}; it is kept", key, where(), sqlite3_errmsg(m_db));
        return false;
    }
    return sqlite3_changes(m_db) > 0;
}

bool SqliteStore::contains(std::string_view key) const {
    return get(key).has_value();
}

std::vector<std::string> SqliteStore::keys() const {
    StatementUse use(m_keys);
    std::vector<std::string> out;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_keys)) == SQLITE_ROW) {
        out.push_back(columnText(m_keys, 0));
    }
    if (rc != SQLITE_DONE) {
        logError("Store: cannot list the keys of {}: {}", where(), sqlite3_errmsg(m_db));
    }
    return out;
}

} // namespace engine
