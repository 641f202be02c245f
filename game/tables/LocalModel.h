#pragma once

#include "game/tables/LocalBean.h"

#include <algorithm>
#include <cstdint>
#include <fmt/core.h>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

// Where reading a table file stopped early, and why.
struct TableReadStop {
    int rowsRead = 0;     // complete rows kept
    int rowsExpected = 0; // the row count the file announced
    std::string message;
};

// Reads the rows of a table file into `rows`. Answers nothing when every announced row was read, else
// where and why reading stopped; the rows completed before that stay in `rows`, the one being read is
// dropped. A negative row count reads as none. `end`, when given, receives the position after the last
// complete row.
template <typename T>
std::optional<TableReadStop> readTableRows(std::span<const uint8_t> raws, std::vector<T>& rows,
                                           size_t* end = nullptr);

// The resource path of a table: "Base/ExcelData/" and the table name.
std::string tableResourcePath(std::string_view table);
// The bytes of a table through the resource loader; nothing when the file is missing.
std::optional<std::vector<uint8_t>> loadTableBytes(const engine::Resources& resources,
                                                   std::string_view table);
void logTableReadStop(std::string_view table, const TableReadStop& stop);

// A table loaded from its file into a list in file order and an index by key.
template <typename T, typename Key> class LocalModel {
public:
    virtual ~LocalModel() = default;
    LocalModel(const LocalModel&) = delete;
    LocalModel& operator=(const LocalModel&) = delete;

    std::vector<T> beans;
    std::unordered_map<Key, const T*> beansMap;

protected:
    LocalModel() = default;

    // An empty row, which names the table.
    virtual T GetBuilder() const { return T{}; }
    virtual Key GetBeanKey(const T& bean) const = 0;
    // Indexes the rows by key; of two rows with one key the later is found.
    virtual void ArrangeElements() {
        beansMap.clear();
        beansMap.reserve(beans.size());
        for (const T& bean : beans) {
            beansMap[GetBeanKey(bean)] = &bean;
        }
    }

    // Run by the concrete table's constructor, once its overrides are in place.
    void initialise(const engine::Resources& resources) {
        ReadFromFile(resources);
        ArrangeElements();
    }

private:
    void ReadFromFile(const engine::Resources& resources) {
        const T builder = GetBuilder();
        const auto raws = loadTableBytes(resources, builder.GetFilename());
        if (!raws) {
            return; // a missing table is an empty one
        }
        if (auto stop = readTableRows(*raws, beans)) {
            logTableReadStop(builder.GetFilename(), *stop);
        }
    }
};

template <typename T>
std::optional<TableReadStop> readTableRows(std::span<const uint8_t> raws, std::vector<T>& rows, size_t* end) {
    const size_t first = rows.size();
    const auto done = [&] { return static_cast<int>(rows.size() - first); };
    int32_t count = 0;
    if (end) {
        *end = 0;
    }
    if (raws.size() < 4) {
        return TableReadStop{
            0, 0, fmt::format("the file has {} bytes, too few for its 4-byte row count", raws.size())};
    }
    count = static_cast<int32_t>((uint32_t{raws[0]} << 24) | (uint32_t{raws[1]} << 16) |
                                 (uint32_t{raws[2]} << 8) | uint32_t{raws[3]});
    int pos = 4;
    rows.reserve(first + static_cast<size_t>(
                             std::max(0, std::min<int32_t>(count, static_cast<int32_t>(raws.size())))));
    for (int32_t i = 0; i < count; ++i) {
        T row;
        const int start = pos;
        try {
            pos = row.readFromBytes(raws, pos);
        } catch (const TableReadError& e) {
            return TableReadStop{
                done(), count, fmt::format("row {} of {} (from byte {}): {}", i + 1, count, start, e.what())};
        }
        row.raws = {};
        if (pos < 0) {
            return TableReadStop{done(), count,
                                 fmt::format("row {} of {} (from byte {}) was refused", i + 1, count, start)};
        }
        rows.push_back(std::move(row));
        if (end) {
            *end = static_cast<size_t>(pos);
        }
    }
    if (end && rows.size() == first) {
        *end = 4;
    }
    return std::nullopt;
}

} // namespace game
