#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace game {

class Utils {
public:
    // Debug lines reach the debug log only while the switch is on (the level loader's DebugLog).
    static void Log(std::string_view str);
    // A formatted debug line, built only while the switch is on.
    template <typename Arg, typename... Args>
    static void Log(fmt::format_string<Arg, Args...> format, Arg&& arg, Args&&... args) {
        if (s_debugLog) {
            // Written into a buffer kept from line to line, so a battle's lines cost no heap.
            static thread_local fmt::memory_buffer line;
            line.clear();
            fmt::format_to(std::back_inserter(line), format, std::forward<Arg>(arg),
                           std::forward<Args>(args)...);
            Log(std::string_view(line.data(), line.size()));
        }
    }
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
