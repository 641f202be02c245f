/*
 * Converts sheet text to typed values and table bytes, and values back to sheet text. To compile,
 * parseCsv splits the text into header and rows, parseCell checks a cell and fills a row field,
 * and writeCell sends the field to a TableWriter, which appends to a vector its caller owns. To
 * dump, formatCell and csvLine build the text from rows already read. Overloads are picked by the
 * field's type, so a new type needs all three cell functions. tableCodecs ties these steps to each
 * listed row class.
 */
#include "game/tables/TableCodec.h"

#include "game/tables/TableRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <limits>
#include <map>
#include <system_error>
#include <unordered_map>

namespace game {

std::string_view columnTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::Int:
        return "int";
    case ColumnType::Float:
        return "float";
    case ColumnType::String:
        return "string";
    case ColumnType::Bool:
        return "bool";
    case ColumnType::Long:
        return "long";
    case ColumnType::Date:
        return "date";
    case ColumnType::Double:
        return "double";
    }
    // Reached only by a value that none of the cases names.
    return "?";
}

// ---------------------------------------------------------------------------------------------- CSV

CsvSheet parseCsv(std::string_view text, std::string_view fileName) {
    // Left in place, the mark would become part of the first column's name and compileTable would
    // refuse the header.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<CsvSheet::Row> lines;
    CsvSheet::Row row;
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool fieldQuoted = false; // the current field was quoted
    // Tells a blank line from a row of empty cells: a lone comma sets it and gives two empty
    // cells, while a blank line gives no row.
    bool rowHasContent = false;
    int line = 1;
    // Kept apart from the running line, which has moved on by the time an unclosed quote is
    // noticed at the end of the text.
    int quoteLine = 0;
    row.line = 1;
    const auto endField = [&] {
        row.cells.push_back(std::move(field));
        // A moved-from string has unspecified content, so it is cleared before the next field is
        // collected.
        field.clear();
        fieldQuoted = false;
    };
    const auto endRow = [&] {
        // No comma follows the last field of a row, so it is closed here: two commas outside
        // quotes give three cells.
        endField();
        if (rowHasContent) {
            lines.push_back(std::move(row));
        }
        // Reset for dropped rows too, or the empty cell of a blank line would end up in the next
        // row.
        row = {};
        rowHasContent = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one, so "a""b" reads as a"b. Skipping the second
                // keeps it from being taken as the closing quote.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A break inside quotes belongs to the field but still counts as a line, so the
                // rows after it report the right place.
                if (c == '\n') {
                    ++line;
                }
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            if (!field.empty() || fieldQuoted) {
                throw TableSheetError(
                    fmt::format("{}: line {}: a quote inside an unquoted field; put the whole "
                                "field in quotes and double the quotes inside it",
                                fileName, line));
            }
            quoted = fieldQuoted = rowHasContent = true;
            quoteLine = line;
        } else if (c == ',') {
            rowHasContent = true;
            endField();
        } else if (c == '\n' || c == '\r') {
            // CRLF is one break; without the skip its LF would count as another line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            endRow();
            ++line;
            // Set after endRow, which replaces the row and with it the line number.
            row.line = line;
        } else {
            if (fieldQuoted) {
                throw TableSheetError(
                    fmt::format("{}: line {}: text after the closing quote of a field; end the "
                                "field at its quote or put the text inside the quotes",
                                fileName, line));
            }
            rowHasContent = true;
            field.push_back(c);
        }
    }
    if (quoted) {
        throw TableSheetError(fmt::format(
            "{}: line {}: a quoted field is never closed; add the closing quote", fileName, quoteLine));
    }
    // Keeps a last row that has no line break after it; when the text ends with a break, the row
    // is blank and dropped.
    endRow();

    CsvSheet sheet;
    if (lines.empty()) {
        throw TableSheetError(
            fmt::format("{}: the sheet is empty; it needs a header row with the column names", fileName));
    }
    // The first row with content is the header. A header alone is accepted and leaves no rows.
    sheet.header = std::move(lines.front().cells);
    lines.erase(lines.begin());
    sheet.rows = std::move(lines);
    return sheet;
}

std::string csvField(std::string_view value) {
    // Quotes are added only for a comma, quote, line break or outer space: a,b becomes "a,b", and
    // a"b becomes "a""b".
    const bool needsQuotes = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsQuotes) {
        return std::string(value);
    }
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string csvLine(std::span<const std::string> cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        out += csvField(cells[i]);
    }
    out.push_back('\n');
    return out;
}

// ------------------------------------------------------------------------------------------ writing

template <typename U> static void putBigEndian(std::vector<uint8_t>& out, U v) {
    // The highest byte goes first: a uint32_t starts at shift 24, so 0x01020304 is appended as 01
    // 02 03 04.
    for (int shift = static_cast<int>(sizeof(U) * 8) - 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void TableWriter::writeInt(int32_t v) {
    putBigEndian(m_out, static_cast<uint32_t>(v));
}
void TableWriter::writeShort(int16_t v) {
    putBigEndian(m_out, static_cast<uint16_t>(v));
}
void TableWriter::writeFloat(float v) {
    putBigEndian(m_out, std::bit_cast<uint32_t>(v));
}
void TableWriter::writeBool(bool v) {
    // A bool takes two bytes in the file, so true is 00 01.
    writeShort(v ? 1 : 0);
}
void TableWriter::writeLong(int64_t v) {
    putBigEndian(m_out, static_cast<uint64_t>(v));
}
void TableWriter::writeDouble(double v) {
    putBigEndian(m_out, std::bit_cast<uint64_t>(v));
}
void TableWriter::writeDate(TableDate v) {
    // Ticks become milliseconds since 1970; the integer division drops anything finer than a
    // millisecond.
    writeLong((v.ticks - LocalBean::t19700101) / LocalBean::time_factor);
}

void TableWriter::writeString(std::string_view v) {
    // Checked before any byte is appended, so a refused text leaves the output as it was. At the
    // limit of 32765 bytes the stored length is 32767, the largest int16_t.
    if (v.size() > kMaxTableString) {
        throw TableSheetError(fmt::format("the text is {} bytes long; a table string holds at most {} bytes",
                                          v.size(), kMaxTableString));
    }
    // The length counts its own two bytes, as readLocalString expects: "abc" becomes 00 05 61 62
    // 63, and an empty text 00 02.
    writeShort(static_cast<int16_t>(v.size() + 2));
    m_out.insert(m_out.end(), v.begin(), v.end());
}

// ------------------------------------------------------------------------------------- cell values

std::string formatCell(int32_t v) {
    return std::to_string(v);
}
std::string formatCell(int64_t v) {
    return std::to_string(v);
}
std::string formatCell(bool v) {
    return v ? "1" : "0";
}
// Dates are kept in sheets as milliseconds since 1970-01-01 00:00, as in the file.
std::string formatCell(TableDate v) {
    return std::to_string((v.ticks - LocalBean::t19700101) / LocalBean::time_factor);
}

template <typename F> static std::string formatReal(F v) {
    std::array<char, 64> buf{};
    // Without a precision, to_chars gives the shortest text that reads back as the same value of
    // F. A float must not be widened first: 0.1f gives 0.1, but as a double it would give
    // 0.10000000149011612.
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return ec == std::errc{} ? std::string(buf.data(), end) : std::string("0");
}
std::string formatCell(float v) {
    return formatReal(v);
}
std::string formatCell(double v) {
    return formatReal(v);
}

// Strips spaces and tabs only. The result is a view into the caller's text and lives no longer
// than that text.
std::string_view trimmedCell(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Parses a cell into a column's value; answers what is wrong with it, or nothing.
template <typename N>
static std::optional<std::string> parseNumber(std::string_view cell, N& v, const char* what) {
    const std::string_view s = trimmedCell(cell);
    const char* first = s.data();
    // from_chars does not accept a leading plus, so it is stepped over: +5 reads as 5.
    if (!s.empty() && s.front() == '+') {
        ++first;
    }
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so 12abc ends early and is refused
    // here. A number that is merely too large, such as 99999999999 for an int, is consumed whole
    // and reaches the range check below.
    if (s.empty() || ec == std::errc::invalid_argument || end != s.data() + s.size()) {
        return fmt::format("is not {}", what);
    }
    if (ec == std::errc::result_out_of_range) {
        return fmt::format("is out of range for {}", what);
    }
    // from_chars also reads inf and nan, which are refused here.
    if constexpr (std::is_floating_point_v<N>) {
        if (!std::isfinite(v)) {
            return fmt::format("is not {}", what);
        }
    }
    return std::nullopt;
}

std::optional<std::string> parseCell(std::string_view cell, int32_t& v) {
    return parseNumber(cell, v, "a whole number (int column, -2147483648 to 2147483647)");
}
std::optional<std::string> parseCell(std::string_view cell, int64_t& v) {
    return parseNumber(cell, v, "a whole number (long column)");
}
std::optional<std::string> parseCell(std::string_view cell, float& v) {
    return parseNumber(cell, v, "a finite decimal number (float column)");
}
std::optional<std::string> parseCell(std::string_view cell, double& v) {
    return parseNumber(cell, v, "a finite decimal number (double column)");
}
std::optional<std::string> parseCell(std::string_view cell, TableDate& v) {
    int64_t millis = 0;
    if (auto e = parseNumber(cell, millis, "a count of milliseconds since 1970-01-01 (date column)")) {
        return e;
    }
    // These bounds keep the conversion below from overflowing and the ticks from going negative:
    // milliseconds may run from -62135596800000, which is tick 0, to 860201606885477.
    constexpr int64_t limit =
        (std::numeric_limits<int64_t>::max() - LocalBean::t19700101) / LocalBean::time_factor;
    if (millis > limit || millis < -LocalBean::t19700101 / LocalBean::time_factor) {
        return std::string("is out of range for a date");
    }
    v.ticks = millis * LocalBean::time_factor + LocalBean::t19700101;
    return std::nullopt;
}
std::optional<std::string> parseCell(std::string_view cell, bool& v) {
    const std::string_view s = trimmedCell(cell);
    // Only these spellings count, after trimming; True, yes or an empty cell is refused and v
    // keeps its value.
    if (s == "1" || s == "true" || s == "TRUE") {
        v = true;
    } else if (s == "0" || s == "false" || s == "FALSE") {
        v = false;
    } else {
        return std::string("is not 1/true or 0/false (bool column)");
    }
    return std::nullopt;
}
std::optional<std::string> parseCell(std::string_view cell, std::string& v) {
    // Any invalid sequence would be replaced and make the two differ. Unlike the other cell types,
    // text is not trimmed, so outer spaces reach the table.
    if (toValidUtf8(cell) != cell) {
        return std::string("is not valid UTF-8; save the sheet as UTF-8");
    }
    if (cell.size() > kMaxTableString) {
        return fmt::format("is {} bytes long; a table string holds at most {}", cell.size(), kMaxTableString);
    }
    v = std::string(cell);
    return std::nullopt;
}

// The field's C++ type picks the overload and so the encoding; the ColumnType listed in the codec
// plays no part in it.
void writeCell(TableWriter& w, int32_t v) {
    w.writeInt(v);
}
void writeCell(TableWriter& w, float v) {
    w.writeFloat(v);
}
void writeCell(TableWriter& w, const std::string& v) {
    w.writeString(v);
}
void writeCell(TableWriter& w, bool v) {
    w.writeBool(v);
}
void writeCell(TableWriter& w, int64_t v) {
    w.writeLong(v);
}
void writeCell(TableWriter& w, TableDate v) {
    w.writeDate(v);
}
void writeCell(TableWriter& w, double v) {
    w.writeDouble(v);
}

std::string shownCell(std::string_view cell) {
    constexpr size_t kShown = 60;
    // A cell of 60 bytes is shown whole; one of 61 shows its first 60 and three dots.
    return cell.size() > kShown ? std::string(cell.substr(0, kShown)) + "..." : std::string(cell);
}

// -------------------------------------------------------------------------------- per-table codecs

std::span<const TableCodec> tableCodecs() {
    // Built on the first call and not changed afterwards, so spans and codec pointers into it stay
    // valid. A row class must be listed here for findTableCodec to find its table.
    static const std::vector<TableCodec> codecs = {
        makeTableCodec<Bullet_effect>(),
        makeTableCodec<Bullet_style>(),
        makeTableCodec<Language_languagetable>(),
        makeTableCodec<Level_LevelID>(),
        makeTableCodec<Level_RobotDesigner>(),
        makeTableCodec<PlayerGuns_Bulletproof>(),
        makeTableCodec<PlayerGuns_SkillPoint>(),
        makeTableCodec<PlayerGuns_gun_coin>(),
        makeTableCodec<Product_Prop>(),
        makeTableCodec<Product_gift>(),
        makeTableCodec<Product_neigou>(),
        makeTableCodec<Robot_anim>(),
        makeTableCodec<Robot_gun>(),
        makeTableCodec<Robot_role>(),
        makeTableCodec<SkillPoint_SkillPoint>(),
    };
    return codecs;
}

const TableCodec* findTableCodec(std::string_view name) {
    // The name must match exactly, including case; an unknown name gives null, which callers must
    // check for.
    for (const TableCodec& codec : tableCodecs()) {
        if (codec.name == name) {
            return &codec;
        }
    }
    return nullptr;
}

} // namespace game
