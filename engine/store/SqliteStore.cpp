#include "engine/store/SqliteStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <system_error>
#include <vector>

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

bool isThere(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

bool isEmptyFile(const std::filesystem::path& p) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    return !ec && size == 0;
}

// The store file and the files SQLite keeps beside it.
struct StoreFiles {
    explicit StoreFiles(const std::filesystem::path& file)
        : paths{file, file.string() + "-wal", file.string() + "-shm", file.string() + "-journal"} {
        for (size_t i = 0; i < paths.size(); ++i) {
            existed[i] = isThere(paths[i]);
        }
    }

    // Removes what an attempt to open the store left behind that was not there before: a store
    // file it created (which holds none of the player's progress), the shared-memory index, and an
    // empty log or journal. A log or journal with data in it stays.
    void removeLeftovers() const {
        const bool createdStore = !existed[0];
        for (size_t i = 0; i < paths.size(); ++i) {
            if (existed[i] || !isThere(paths[i])) {
                continue;
            }
            const bool shm = i == 2;
            if (createdStore || shm || isEmptyFile(paths[i])) {
                std::error_code ec;
                std::filesystem::remove(paths[i], ec);
            }
        }
    }

    bool logHasData() const { return isThere(paths[1]) && !isEmptyFile(paths[1]); }

    std::array<std::filesystem::path, 4> paths;
    std::array<bool, 4> existed{};
};

// A file path as an SQLite URI path: everything but unreserved characters and "/" percent-encoded,
// so that "?", "#" or "%" in a folder name stay part of the path.
std::string uriPath(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file:";
    for (const unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Why the last call on `db` failed, or the text of `rc` when there is no connection.
std::string errorOf(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

} // namespace

SqliteStore::SqliteStore(sqlite3* db, std::filesystem::path file, std::string notSaved)
    : m_db(db), m_file(std::move(file)), m_notSaved(std::move(notSaved)) {}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* s : {m_get, m_set, m_remove, m_keys}) {
        sqlite3_finalize(s);
    }
    sqlite3_close(m_db);
}

std::unique_ptr<SqliteStore> SqliteStore::openForWriting(const std::filesystem::path& file) {
    const bool inMemory = file.empty();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.string().c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = errorOf(db, rc);
        sqlite3_close(db);
        throw StoreError(why);
    }
    std::unique_ptr<SqliteStore> store(
        new SqliteStore(db, file, inMemory ? "the store lives in memory only" : ""));
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game holding the file briefly should delay a write, not fail it.
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; ") + kSchema;
    if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError(why);
    }
    // A write-protected file opens for reading only, without an error until the first write.
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1) {
        throw StoreError("the file is write-protected");
    }
    store->prepareAll();
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::readIntoMemory(const std::filesystem::path& file,
                                                         const std::string& whyNotWritable) {
    std::string why = whyNotWritable;
    // Read-only first; a store whose folder cannot be written has no shared-memory index to read its
    // log with, so it is then read as a file that nothing else changes - unless its last run left
    // changes in the log, which that would miss.
    std::vector<std::string> uris = {uriPath(file) + "?mode=ro"};
    if (!StoreFiles(file).logHasData()) {
        uris.push_back(uriPath(file) + "?immutable=1");
    }
    for (const std::string& uri : uris) {
        sqlite3* source = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* probe = nullptr;
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v2(source, "SELECT count(*) FROM prefs", -1, &probe, nullptr);
        }
        if (rc == SQLITE_OK && sqlite3_step(probe) != SQLITE_ROW) {
            rc = sqlite3_errcode(source);
        }
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            why = errorOf(source, rc);
            sqlite3_close(source);
            continue;
        }
        std::unique_ptr<SqliteStore> copy = openForWriting({});
        sqlite3_backup* backup = sqlite3_backup_init(copy->m_db, "main", source, "main");
        const int done = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy->m_db);
        sqlite3_backup_finish(backup);
        if (done != SQLITE_DONE) {
            why = errorOf(source, done);
            sqlite3_close(source);
            continue;
        }
        sqlite3_close(source);
        // The statements were prepared on the empty schema; the copied table replaced it.
        for (sqlite3_stmt** s : {&copy->m_get, &copy->m_set, &copy->m_remove, &copy->m_keys}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        copy->prepareAll();
        copy->m_file = file;
        copy->m_notSaved = "the saved game " + file.string() + " cannot be written (" + whyNotWritable + ")";
        return copy;
    }
    throw StoreError(why);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& file) {
    if (file.empty()) {
        return openForWriting(file);
    }
    const StoreFiles files(file);
    std::string whyNotWritable;
    try {
        return openForWriting(file);
    } catch (const StoreError& e) {
        whyNotWritable = e.what();
    }
    // Closed again by now; nothing the attempt created may stay behind.
    files.removeLeftovers();
    if (!files.existed[0]) {
        throw StoreError("cannot create " + describe(file) + ": " + whyNotWritable +
                         "; free some space on the device or choose a writable folder with --data-dir");
    }
    try {
        std::unique_ptr<SqliteStore> copy = readIntoMemory(file, whyNotWritable);
        files.removeLeftovers();
        return copy;
    } catch (const StoreError&) {
        files.removeLeftovers();
        throw StoreError("cannot use " + describe(file) + " as the saved game: " + whyNotWritable +
                         "; the file was left untouched - move it away to start a new save");
    }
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
            throw StoreError(sqlite3_errmsg(m_db));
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
    return m_file.empty() || m_notSaved.empty() ? describe(m_file)
                                                : "the copy in memory of " + m_file.string();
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
