#pragma once

#include <string>
#include <string_view>

namespace game {

class Utils {
public:
    // Debug lines reach the debug log only while the switch is on (the level loader's DebugLog).
    static void Log(std::string_view str);
    static void LogColor(std::string_view str, std::string_view color);
    // "<color=#RRGGBB>text</color>" for display; `color` is six hexadecimal digits.
    static std::string SetColor(std::string_view str, std::string_view color);
    // Whole-number text grouped by threes with "," ("1234567" → "1,234,567"); zero prints as the
    // empty text. Text that is not a whole number is logged and returned as it is.
    static std::string GetNumber(std::string_view num);

    static void SetDebugLog(bool on) { s_debugLog = on; }
    static bool DebugLog() { return s_debugLog; }

private:
    static inline bool s_debugLog = false;
};

} // namespace game
