/*
 * Reads the fields of one table record from big-endian bytes. readFromBytes sets the start and
 * reads the record's length, then readImpl reads the fields through the typed readers. These all
 * draw their bytes from take, which checks the bounds and moves the shared position on, so fields
 * must be read in the order they are stored. Text is made valid UTF-8 on the way.
 */
#include "game/tables/LocalBean.h"

#include "engine/core/Log.h"

#include <bit>
#include <cstring>
#include <fmt/format.h>

namespace game {

// Returns the position after the last byte read, or -1 when readImpl reports failure. The span is
// kept and not copied, so the bytes must stay alive while the record is read.
int LocalBean::readFromBytes(std::span<const uint8_t> bytes, int pos) {
    raws = bytes;
    position = pos;
    messageLength = readShort();
    return readImpl() ? position : -1;
}

std::span<const uint8_t> LocalBean::take(int count) {
    // The order matters: the subtraction is unsigned and would wrap if position could exceed the
    // size. With 10 bytes, position 8 and count 4, 2 bytes remain and it throws, leaving position
    // unchanged.
    if (count < 0 || position < 0 || static_cast<size_t>(position) > raws.size() ||
        raws.size() - static_cast<size_t>(position) < static_cast<size_t>(count)) {
        throw TableReadError(
            fmt::format("needs {} bytes at byte {} but the file has {} bytes", count, position, raws.size()));
    }
    auto part = raws.subspan(static_cast<size_t>(position), static_cast<size_t>(count));
    position += count;
    return part;
}

// Big-endian bytes to an unsigned value of N bytes.
template <typename U> static U bigEndian(std::span<const uint8_t> b) {
    // Each step moves the earlier bytes up by eight bits: 01 02 becomes 1 * 256 + 2 = 258.
    U v = 0;
    for (uint8_t byte : b) {
        v = static_cast<U>((v << 8) | byte);
    }
    return v;
}

int32_t LocalBean::readInt() {
    return static_cast<int32_t>(bigEndian<uint32_t>(take(4)));
}
int16_t LocalBean::readShort() {
    return static_cast<int16_t>(bigEndian<uint16_t>(take(2)));
}
float LocalBean::readFloat() {
    return std::bit_cast<float>(bigEndian<uint32_t>(take(4)));
}
bool LocalBean::readBool() {
    // A flag takes two bytes in the file, and any value but 1 reads as false.
    return readShort() == 1;
}
int64_t LocalBean::readLong() {
    return static_cast<int64_t>(bigEndian<uint64_t>(take(8)));
}
double LocalBean::readDouble() {
    return std::bit_cast<double>(bigEndian<uint64_t>(take(8)));
}

TableDate LocalBean::readDate() {
    const int64_t millis = readLong();
    return TableDate{millis * time_factor + t19700101};
}

void LocalBean::readBytes(uint8_t* buffer, int count) {
    // Checked before copying, so a file that is too short throws with the buffer untouched.
    auto part = take(count);
    if (!part.empty()) {
        std::memcpy(buffer, part.data(), part.size());
    }
}

std::string LocalBean::readLocalString() {
    // Remembered before the length is read, so the error names the start of the string.
    const int at = position;
    const int16_t length = readShort();
    if (length < 2) {
        throw TableReadError(
            fmt::format("string length {} at byte {} is below 2 (the length counts its own two "
                        "bytes)",
                        length, at));
    }
    // "abc" is stored with length 5, so 3 bytes are taken. This stands outside the try block:
    // running past the end still throws, while a failed conversion gives empty text with the
    // position already past the string.
    auto bytes = take(length - 2);
    try {
        return toValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        engine::logDebug("get string ecode error {}", e.what());
        return {};
    }
}

std::string toValidUtf8(std::string_view s) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    const auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    while (i < s.size()) {
        const uint8_t lead = at(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // Bytes that follow the lead, and the allowed range of the first of them (which excludes
        // overlong forms, surrogates and values above U+10FFFF).
        int follow = 0;
        // The narrowed range applies to the first following byte only; the loop header resets it
        // to 80..BF for the rest. A lead that matches no branch, such as C0 or a stray 80, keeps
        // follow at 0 and is replaced alone.
        uint8_t lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            lo = lead == 0xE0 ? 0xA0 : 0x80;
            hi = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            lo = lead == 0xF0 ? 0x90 : 0x80;
            hi = lead == 0xF4 ? 0x8F : 0xBF;
        }
        size_t end = i + 1;
        bool complete = follow > 0;
        for (int k = 0; k < follow; ++k, lo = 0x80, hi = 0xBF) {
            if (end >= s.size() || at(end) < lo || at(end) > hi) {
                complete = false;
                break;
            }
            ++end;
        }
        if (complete) {
            out.append(s.substr(i, end - i));
        } else {
            // The longest valid start of a sequence is replaced by one U+FFFD; reading goes on after it.
            out.append(replacement);
        }
        // E2 82 41 stops at 41, so E2 82 becomes one U+FFFD and 41 is read next as "A". As end is
        // at least i + 1, the loop always advances.
        i = end;
    }
    return out;
}

} // namespace game
