#pragma once

#include <string>
#include <string_view>

namespace game {

// What a read of the saved progress gives when the entry is there but fails its check (edited, moved
// from another key, written with other store settings) or cannot be read just now. The entry itself is
// left as it is. Each key chooses the value that gains a player who edits the save nothing: a one-time
// flag reads as already done, a count of free things as 0, a reward clock as "now".
struct StoredFallback {
    enum class Kind {
        CallerDefault, // the default the caller passes (values that give nothing, such as switches)
        Text,          // the fixed value text `text`
        Now,           // the local time now, as ticks
        NowPlus,       // the local time `seconds` from now, as ticks
    };

    Kind kind = Kind::CallerDefault;
    std::string_view text;
    int seconds = 0;

    static constexpr StoredFallback CallerDefault() { return {}; }
    static constexpr StoredFallback Value(std::string_view valueText) { return {Kind::Text, valueText, 0}; }
    static constexpr StoredFallback Now() { return {Kind::Now, {}, 0}; }
    static constexpr StoredFallback NowPlus(int secondsFromNow) {
        return {Kind::NowPlus, {}, secondsFromNow};
    }

    // The value text a read returns, given the caller's default text.
    std::string Resolve(std::string_view callerDefault) const;
};

} // namespace game
