/*
 * Gives table tests raw bytes to build and a temporary resource root to load them from. A test
 * writes its bytes under a table's name, then hands the root's resources to the code that reads
 * tables.
 */
#pragma once

#include "support/TempDir.h"

#include "engine/resources/Resources.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tables_test {

using Bytes = std::vector<uint8_t>;

inline void append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        out.push_back(static_cast<uint8_t>(b));
    }
}

// A resource root of its own holding table files under Base/ExcelData/.
class TableRoot {
public:
    TableRoot() : resources({dir.path()}) {
        std::filesystem::create_directories(dir.path() / "Base/ExcelData");
    }

    void write(const std::string& table, const Bytes& bytes) const {
        std::ofstream out(dir.path() / "Base/ExcelData" / (table + ".bytes"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Declared before resources, whose constructor needs the folder's path.
    testing_support::TempDir dir;
    engine::Resources resources;
};

} // namespace tables_test
