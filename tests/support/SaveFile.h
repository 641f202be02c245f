#pragma once

#include "engine/resources/Resources.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

// A saved game as it lies in its folder, read with SQLite itself and the shipped cipher settings -
// the way a second program looks at it, not through the game's store.
class SaveFile {
public:
    explicit SaveFile(std::filesystem::path folder) : m_file(std::move(folder) / "prefs.sqlite3") {
        const engine::Resources shipped{{std::filesystem::path(SC_SOURCE_DIR) / "assets"}};
        game::PlayerDataModule::Configure(game::PlayerStoreSettings::Load(shipped));
    }

    const std::filesystem::path& path() const { return m_file; }
    bool exists() const { return std::filesystem::exists(m_file); }

    // The whole file, byte for byte.
    std::string bytes() const {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every entry as stored (enciphered).
    std::map<std::string, std::string> rows() const {
        std::map<std::string, std::string> out;
        sqlite3* db = nullptr;
        // Read and write, as the game opens it: closing again merges and removes the log files, where a
        // read-only reader would leave them behind.
        if (sqlite3_open_v2(m_file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
                while (sqlite3_step(s) == SQLITE_ROW) {
                    out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                        reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                }
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return out;
    }

    // The value saved under `key` when its entry passes the check; nothing when absent or failing.
    std::optional<std::string> value(const std::string& key) const {
        const auto all = rows();
        const auto it = all.find(key);
        if (it == all.end()) {
            return std::nullopt;
        }
        const std::string plain = game::PlayerDataModule::Decrypt(it->second);
        if (!plain.starts_with(key + "&")) {
            return std::nullopt;
        }
        return plain.substr(key.size() + 1);
    }
    int intValue(const std::string& key, int absent) const {
        const auto v = value(key);
        return v ? std::stoi(*v) : absent;
    }

    // SQLite's own check of the file: every page and index in order.
    bool intact() const {
        sqlite3* db = nullptr;
        bool ok = false;
        if (sqlite3_open_v2(m_file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW) {
                ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
            }
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return ok;
    }

    // Runs one statement on the file directly (what an older version of the game, or someone editing
    // the save, would leave).
    bool exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        bool ok =
            sqlite3_open_v2(m_file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

private:
    std::filesystem::path m_file;
};

} // namespace testing_support
