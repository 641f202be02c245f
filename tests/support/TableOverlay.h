#pragma once

#include "game/tables/TableCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// Compiles a sheet of one of the game's tables and writes it where the game reads that table under
// `root`, so that a root laid over the game's own replaces the shipped table.
inline void writeTable(const std::filesystem::path& root, const std::string& table, const std::string& csv) {
    const game::TableCodec* codec = game::findTableCodec(table);
    ASSERT_NE(codec, nullptr) << table;
    const game::TableCompileResult compiled =
        codec->compile(game::parseCsv(csv, table + ".csv"), table + ".csv");
    const std::filesystem::path file = root / "Base/ExcelData" / (table + ".bytes");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(compiled.bytes.data()),
               static_cast<std::streamsize>(compiled.bytes.size()));
}

} // namespace testing_support
