#pragma once

#include "game/tables/LocalBean.h"
#include "game/tables/LocalModel.h"
#include "game/tables/TableColumns.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

// A sheet that cannot become a table: the message names the file, the row, the column and the value.
class TableSheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sheet as text cells: the header row and the rows under it, each with the line it starts on.
struct CsvSheet {
    struct Row {
        int line = 0;
        std::vector<std::string> cells;
    };
    std::vector<std::string> header;
    std::vector<Row> rows;
};

// Comma-separated text: one row per line (LF or CRLF), fields in double quotes may hold commas, quotes
// (doubled) and line breaks; a leading UTF-8 byte-order mark and blank lines are skipped.
CsvSheet parseCsv(std::string_view text, std::string_view fileName);
// A field as a sheet holds it, quoted when it must be.
std::string csvField(std::string_view value);
std::string csvLine(std::span<const std::string> cells);

// Big-endian writing in the table file's encodings.
class TableWriter {
public:
    explicit TableWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void writeInt(int32_t v);
    void writeShort(int16_t v);
    void writeFloat(float v);
    void writeBool(bool v);
    void writeLong(int64_t v);
    void writeDate(TableDate v);
    void writeDouble(double v);
    // Throws TableSheetError when the text is longer than a 2-byte length can hold.
    void writeString(std::string_view v);

private:
    std::vector<uint8_t>& m_out;
};

// The longest string a column can hold, in bytes of UTF-8.
inline constexpr size_t kMaxTableString = 32767 - 2;

struct TableDump {
    std::string csv;                   // header and the rows read
    std::optional<TableReadStop> stop; // where reading stopped, when it did
    size_t trailingBytes = 0;          // bytes after the last announced row
};

struct TableCompileResult {
    std::vector<uint8_t> bytes;
    std::vector<std::string> warnings; // e.g. an id used twice (the later row is the one found)
};

// How one table turns from a sheet into its file and back, driven by the row class's columns.
struct TableCodec {
    std::string_view name;
    std::vector<std::pair<std::string_view, ColumnType>> columns;
    // Throws TableSheetError naming the file, row, column and value of the first bad cell.
    TableCompileResult (*compile)(const CsvSheet& sheet, std::string_view fileName);
    TableDump (*dump)(std::span<const uint8_t> bytes);
};

// Every table of the game, and one by name.
std::span<const TableCodec> tableCodecs();
const TableCodec* findTableCodec(std::string_view name);

// Text of the cell of a column, in the form a sheet holds it.
std::string formatCell(int32_t v);
std::string formatCell(float v);
std::string formatCell(double v);
std::string formatCell(int64_t v);
std::string formatCell(bool v);
std::string formatCell(TableDate v);
inline std::string formatCell(const std::string& v) {
    return v;
}

// Cell values: parsing answers what is wrong with the cell, or nothing; writing appends the encoding.
std::optional<std::string> parseCell(std::string_view cell, int32_t& v);
std::optional<std::string> parseCell(std::string_view cell, int64_t& v);
std::optional<std::string> parseCell(std::string_view cell, float& v);
std::optional<std::string> parseCell(std::string_view cell, double& v);
std::optional<std::string> parseCell(std::string_view cell, TableDate& v);
std::optional<std::string> parseCell(std::string_view cell, bool& v);
std::optional<std::string> parseCell(std::string_view cell, std::string& v);
void writeCell(TableWriter& w, int32_t v);
void writeCell(TableWriter& w, float v);
void writeCell(TableWriter& w, const std::string& v);
void writeCell(TableWriter& w, bool v);
void writeCell(TableWriter& w, int64_t v);
void writeCell(TableWriter& w, TableDate v);
void writeCell(TableWriter& w, double v);
std::string_view trimmedCell(std::string_view s);
// A cell as an error message quotes it: long ones are cut short.
std::string shownCell(std::string_view cell);

// The codec of a row class, driven by its column list.
template <typename Row> std::vector<std::string_view> columnNames() {
    std::vector<std::string_view> names;
    forEachColumn<Row>([&](const auto& c) { names.push_back(c.name); });
    return names;
}

template <typename Row> TableCompileResult compileTable(const CsvSheet& sheet, std::string_view fileName) {
    const std::vector<std::string_view> names = columnNames<Row>();
    // Where each column of the row class sits in the sheet; the sheet may order its columns freely.
    std::map<std::string_view, size_t> at;
    for (size_t i = 0; i < sheet.header.size(); ++i) {
        const std::string_view name = trimmedCell(sheet.header[i]);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            throw TableSheetError(
                fmt::format("{}: header: column '{}' is not a column of {} (its columns: {}); "
                            "rename or remove it",
                            fileName, shownCell(name), Row::data_file, fmt::join(names, ", ")));
        }
        if (!at.emplace(name, i).second) {
            throw TableSheetError(
                fmt::format("{}: header: column '{}' appears twice; keep one of them", fileName, name));
        }
    }
    for (std::string_view name : names) {
        if (!at.contains(name)) {
            throw TableSheetError(
                fmt::format("{}: header: column '{}' of {} is missing; add it to the header and "
                            "give every row a value",
                            fileName, name, Row::data_file));
        }
    }

    TableCompileResult result;
    TableWriter out(result.bytes);
    out.writeInt(static_cast<int32_t>(sheet.rows.size()));
    std::unordered_map<int, int> firstLineOfId;
    int rowNumber = 0;
    for (const CsvSheet::Row& line : sheet.rows) {
        ++rowNumber;
        if (line.cells.size() != sheet.header.size()) {
            throw TableSheetError(
                fmt::format("{}: row {} (line {}): {} cells where the header has {} columns; "
                            "every row needs one cell per column",
                            fileName, rowNumber, line.line, line.cells.size(), sheet.header.size()));
        }
        Row row;
        forEachColumn<Row>([&](const auto& c) {
            const std::string& cell = line.cells[at.at(c.name)];
            if (auto problem = parseCell(cell, row.*(c.member))) {
                throw TableSheetError(fmt::format("{}: row {} (line {}), column '{}': value '{}' {}",
                                                  fileName, rowNumber, line.line, c.name, shownCell(cell),
                                                  *problem));
            }
        });
        if (auto [it, fresh] = firstLineOfId.emplace(row.id, line.line); !fresh) {
            result.warnings.push_back(
                fmt::format("{}: row {} (line {}): id {} is used again (first on line {}); "
                            "the later row is the one found by id",
                            fileName, rowNumber, line.line, row.id, it->second));
        }
        const size_t start = result.bytes.size();
        out.writeShort(0); // the row length, filled in below
        forEachColumn<Row>([&](const auto& c) { writeCell(out, row.*(c.member)); });
        // The row's length prefix holds the row's size in bytes, prefix included (capped at its range).
        const size_t size =
            std::min<size_t>(result.bytes.size() - start, std::numeric_limits<int16_t>::max());
        result.bytes[start] = static_cast<uint8_t>(size >> 8);
        result.bytes[start + 1] = static_cast<uint8_t>(size);
    }
    return result;
}

template <typename Row> TableDump dumpTable(std::span<const uint8_t> bytes) {
    TableDump dump;
    const std::vector<std::string_view> names = columnNames<Row>();
    const std::vector<std::string> header(names.begin(), names.end());
    dump.csv = csvLine(header);
    std::vector<Row> rows;
    size_t end = 0;
    dump.stop = readTableRows(bytes, rows, &end);
    std::vector<std::string> cells;
    for (const Row& row : rows) {
        cells.clear();
        forEachColumn<Row>([&](const auto& c) { cells.push_back(formatCell(row.*(c.member))); });
        dump.csv += csvLine(cells);
    }
    if (!dump.stop) {
        dump.trailingBytes = bytes.size() - end;
    }
    return dump;
}

template <typename Row> TableCodec makeTableCodec() {
    TableCodec codec{Row::data_file, {}, &compileTable<Row>, &dumpTable<Row>};
    forEachColumn<Row>([&](const auto& c) { codec.columns.emplace_back(c.name, c.type); });
    return codec;
}

} // namespace game
