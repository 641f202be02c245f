#pragma once

#include "engine/store/Store.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Raised when a store file cannot be opened or is not a store; the message says which file, why,
// and what to do. The file itself is left as it was.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The store on SQLite: one table `prefs` (text columns `key` and `value`), every statement
// prepared once with bound parameters, every write its own fully synchronous transaction.
class SqliteStore : public Store {
public:
    // The store's file inside a data folder.
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens (creating when missing) the store file; the folder must exist. A file that exists but
    // cannot be written (a read-only folder or file, a full disk, another program holding it) is read
    // into memory instead and never touched: the run sees the saved progress, takes its writes in
    // memory, and notSaved() says why they are not lasting. Files the attempt created are removed again.
    // Throws StoreError when there is no usable store (not a store file, cannot be created or read).
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file);
    // Opens `<dataDir>/prefs.sqlite3`, creating the folder when missing. Throws StoreError.
    static std::unique_ptr<SqliteStore> openInFolder(const std::filesystem::path& dataDir);
    // A store that lives in memory only and is gone with the object (tests, or a run that could
    // not open its file).
    static std::unique_ptr<SqliteStore> openInMemory();

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    Lookup lookup(std::string_view key) const override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    bool contains(std::string_view key) const override;
    std::vector<std::string> keys() const override;
    std::string notSaved() const override { return m_notSaved; }

    // The file behind the store; empty for a store in memory only.
    const std::filesystem::path& file() const { return m_file; }
    // Replaces the reason why writes are not lasting (a store in memory standing in for a file).
    void setNotSaved(std::string why) { m_notSaved = std::move(why); }

private:
    SqliteStore(sqlite3* db, std::filesystem::path file, std::string notSaved);
    static std::unique_ptr<SqliteStore> openForWriting(const std::filesystem::path& file);
    static std::unique_ptr<SqliteStore> readIntoMemory(const std::filesystem::path& file,
                                                       const std::string& why);
    void prepareAll();
    std::string where() const;

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    std::string m_notSaved;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    sqlite3_stmt* m_keys = nullptr;
};

} // namespace engine
