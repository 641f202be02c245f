/*
 * Formats text for display and the debug log: colour tags, and whole numbers with thousands
 * separators. LogColor wraps its text with SetColor and passes it to Log, which writes only while
 * the debug flag is on.
 */
#include "game/frame/Utils.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cstdint>
#include <fmt/format.h>

namespace game {

void Utils::Log(std::string_view str) {
    if (s_debugLog) {
        engine::Log::write(engine::LogLevel::Debug, str);
    }
}

void Utils::LogColor(std::string_view str, std::string_view color) {
    Log(SetColor(str, color));
}

std::string Utils::SetColor(std::string_view str, std::string_view color) {
    return fmt::format("<color=#{0}>{1}</color>", color, str);
}

std::string Utils::GetNumber(std::string_view num) {
    std::string_view text = num;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // std::from_chars takes a leading minus but not a plus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12a" parses as 12 but stops at the letter, so
    // the input is returned unchanged.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
        engine::logError("Utils.GetNumber: \"{}\" is not a whole number; shown as it is. Pass the number's "
                         "decimal digits.",
                         num);
        return std::string(num);
    }
    // Zero gives an empty string, so callers get no digit to show.
    if (value == 0) {
        return {};
    }
    std::string digits = std::to_string(value);
    // The sign is cut from the text rather than the value negated, because the smallest int64_t
    // has no positive counterpart.
    const bool negative = digits.front() == '-';
    if (negative) {
        digits.erase(0, 1);
    }
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 has six left at i =
        // 1 and three at i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

} // namespace game
