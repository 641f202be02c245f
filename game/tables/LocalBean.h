#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace game {

class LocalBean;

// What a table needs from its row type before any row exists: the table's name and a fresh row.
class BeanBuilder {
public:
    virtual ~BeanBuilder() = default;
    virtual std::string_view GetFilename() const = 0;
    virtual std::unique_ptr<LocalBean> createBean() const = 0;
};

// A read that runs past the end of a table file, or a value the format cannot hold. Loading stops at
// the row being read; the rows before it are kept.
class TableReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A date column as the game keeps it: 100-nanosecond ticks since 0001-01-01 00:00.
struct TableDate {
    int64_t ticks = 0;
    friend bool operator==(const TableDate&, const TableDate&) = default;
};

// One row of a table file. A table file is big-endian: a 4-byte row count, then the rows back to
// back, each a 2-byte length (kept, never used to find the next row) followed by its columns.
class LocalBean : public BeanBuilder {
public:
    static constexpr int64_t t19700101 = 621355968000000000; // ticks of 1970-01-01 00:00
    static constexpr int64_t time_factor = 10000;            // ticks per millisecond

    int16_t messageLength = 0;
    int32_t position = 0;
    // The file being read; only meaningful while a row is being read.
    std::span<const uint8_t> raws;

    // Reads this row from `raws` at `position`; answers the position after the row, or -1 when the
    // row refuses what it read. Throws TableReadError when the file ends inside the row.
    int readFromBytes(std::span<const uint8_t> raws, int position);
    int16_t getLength() const { return messageLength; }

protected:
    virtual bool readImpl() = 0;

    int32_t readInt();
    int16_t readShort();
    float readFloat();
    bool readBool();
    int64_t readLong();
    TableDate readDate();
    double readDouble();
    // Copies `count` bytes into `buffer`.
    void readBytes(uint8_t* buffer, int count);
    // A 2-byte length that counts itself, then that many bytes less two of UTF-8.
    std::string readLocalString();
    std::string readCommonString() { return readLocalString(); }
    static std::string toCommonString(std::string s) { return s; }

private:
    std::span<const uint8_t> take(int count);
};

// The text of `bytes` as valid UTF-8: every invalid sequence becomes U+FFFD.
std::string toValidUtf8(std::string_view bytes);

} // namespace game
