/*
 * Pins the byte form of table columns from both sides: what the writer produces is compared with
 * literal bytes, and rows put together by hand are read back through a row type made for the
 * purpose. A row is a two-byte prefix followed by its columns, with nothing between them to mark
 * where one ends, so one wrong width would shift all that follows. The other cases cover the
 * repair of bad UTF-8 and the error raised for rows that cannot be read.
 */
#include "TableFixture.h"

#include "game/tables/LocalModelManager.h"
#include "game/tables/TableCodec.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace game;
using tables_test::append;
using tables_test::Bytes;

namespace {

// A row with every column encoding, to pin the readers the shipped tables do not use.
class AllKinds : public LocalRow<AllKinds> {
public:
    static constexpr std::string_view data_file = "AllKinds";
    int32_t id = 0;
    float f = 0;
    std::string s;
    bool b = false;
    int64_t l = 0;
    TableDate d;
    double x = 0;
    // The hand-made rows below follow this order: four bytes each for id and f, a length and text
    // for s, two bytes for b, eight each for l, d and x.
    static constexpr auto columns() {
        return std::tuple{column("id", &AllKinds::id), column("f", &AllKinds::f), column("s", &AllKinds::s),
                          column("b", &AllKinds::b),   column("l", &AllKinds::l), column("d", &AllKinds::d),
                          column("x", &AllKinds::x)};
    }
};

Bytes encoded(const auto& write) {
    Bytes out;
    TableWriter w(out);
    write(w);
    return out;
}

// Reading starts at 0, so the returned value must equal the full size: a column that takes too few
// or too many bytes fails here even if its value looks right.
AllKinds readOne(const Bytes& columns) {
    Bytes raws;
    append(raws, {0x00, 0x00}); // row length prefix, never used
    raws.insert(raws.end(), columns.begin(), columns.end());
    AllKinds row;
    EXPECT_EQ(row.readFromBytes(raws, 0), static_cast<int>(raws.size()));
    return row;
}

TEST(LocalBean, ColumnEncodingsAreBigEndianAsTheFileStoresThem) {
    // The length counts its own two bytes: "AB" is stored as 4, and an empty string as 2.
    EXPECT_EQ(encoded([](TableWriter& w) { w.writeString("AB"); }), (Bytes{0x00, 0x04, 0x41, 0x42}));
    EXPECT_EQ(encoded([](TableWriter& w) { w.writeString(""); }), (Bytes{0x00, 0x02}));
    EXPECT_EQ(encoded([](TableWriter& w) { w.writeFloat(1.5f); }), (Bytes{0x3F, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(encoded([](TableWriter& w) { w.writeInt(-2); }), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(encoded([](TableWriter& w) { w.writeDouble(1.5); }),
              (Bytes{0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    Bytes row;
    append(row, {0x00, 0x00, 0x01, 0x02});                         // id 258
    append(row, {0x3F, 0xC0, 0x00, 0x00});                         // 1.5
    append(row, {0x00, 0x04, 0x41, 0x42});                         // "AB"
    append(row, {0x00, 0x01});                                     // true
    append(row, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}); // -3
    append(row, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8}); // 1000 ms after 1970-01-01
    append(row, {0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}); // -2.5
    const AllKinds r = readOne(row);
    EXPECT_EQ(r.id, 258);
    EXPECT_EQ(r.f, 1.5f);
    EXPECT_EQ(r.s, "AB");
    EXPECT_TRUE(r.b);
    EXPECT_EQ(r.l, -3);
    // The file counts milliseconds from 1970 while the row holds ticks, hence the scaling and the
    // shift.
    EXPECT_EQ(r.d.ticks, LocalBean::t19700101 + 1000 * LocalBean::time_factor);
    EXPECT_EQ(r.x, -2.5);
}

TEST(LocalBean, OnlyOneIsTrue) {
    // The two bytes count as one number that must equal 1: {1, 1} is 257 and so false, although
    // its low byte is 1.
    for (auto [hi, lo, expected] : {std::tuple{0, 1, true}, {0, 0, false}, {0, 2, false}, {1, 1, false}}) {
        Bytes row;
        // id 1, f 0 and an empty string; the 24 zero bytes after the flag fill l, d and x.
        append(row, {0, 0, 0, 1, 0, 0, 0, 0, 0, 2});
        append(row, {hi, lo});
        append(row, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(readOne(row).b, expected) << hi << " " << lo;
    }
}

TEST(LocalBean, InvalidUtf8BecomesTheReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A sequence that begins well but is cut short gives one mark for all its bytes, as E6 9C
    // does. Where the second byte cannot follow the first, each byte gets its own, so ED A0 80
    // gives three.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"caf\xC3\xA9 \xE6\x9C\xBA\xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE6\x9C\xBA\xF0\x9F\x98\x80"},    // valid stays
        {"a\x80z", "a" + fffd + "z"},                    // lone continuation
        {"\xE6\x9C", fffd},                              // cut short at the end
        {"\xE6\x9Cz", fffd + "z"},                       // cut short mid-text
        {"\xC0\x80", fffd + fffd},                       // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},            // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xFF", fffd},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(toValidUtf8(in), out) << in;
    }
}

TEST(LocalBean, ReadingPastTheEndOrAShortStringLengthFails) {
    Bytes row;
    append(row, {0x00, 0x00, 0x00, 0x00, 0x00, 0x07}); // prefix, then id cut after two bytes
    AllKinds r;
    // The four bytes after the prefix are used up by id, so the data runs out at f.
    EXPECT_THROW(r.readFromBytes(row, 0), TableReadError);
    for (int length : {1, 0, -1}) {
        Bytes s;
        append(s, {0, 0, 0, 0, 0, 1, 0x3F, 0xC0, 0, 0, (length >> 8) & 0xFF, length & 0xFF, 0x41, 0x42});
        AllKinds bad;
        EXPECT_THROW(bad.readFromBytes(s, 0), TableReadError) << length;
    }
}

} // namespace
