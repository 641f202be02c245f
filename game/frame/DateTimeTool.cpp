/*
 * Converts between tick counts, calendar fields, text and day numbers. The calendar getters derive
 * their fields from the tick count at each call, with days counted from 1970 and the time of day
 * taken as a remainder. Formatting and parsing share one pattern walker, which cuts the pattern
 * into tokens and literals and hands them to callbacks. Parsing checks the fields before it builds
 * a date-time, and the two clock readers take the time from the engine's device.
 */
#include "game/frame/DateTimeTool.h"

#include "engine/app/Runtime.h"

#include <charconv>
#include <cmath>

namespace game {

namespace {

using namespace std::chrono;

constexpr int64_t kTicksPerMillisecond = 10'000;
constexpr int64_t kMillisPerDay = 86'400'000;
constexpr int64_t kOleEpochTicks = 599'264'352'000'000'000; // 1899-12-30 00:00

// Rounds down to a whole day, where plain division would round towards zero. One tick before 1970
// gives quotient 0 and remainder -1, so the result is day -1, 1969-12-31.
sys_days daysOf(int64_t ticks) {
    return sys_days{days{(ticks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerDay -
                         ((ticks - DateTime::kUnixEpochTicks) % DateTime::kTicksPerDay < 0 ? 1 : 0)}};
}
year_month_day ymdOf(int64_t ticks) {
    return year_month_day{daysOf(ticks)};
}
// Tick zero is a midnight, so the remainder is the time of day; a negative one is moved up by a
// day into range.
int64_t tickOfDay(int64_t ticks) {
    const int64_t r = ticks % DateTime::kTicksPerDay;
    return r < 0 ? r + DateTime::kTicksPerDay : r;
}

// Zeros go between sign and digits, so -5 at width 2 gives "-05". A longer number is kept whole.
std::string pad(int64_t value, int width) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < width) {
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    }
    return value < 0 ? "-" + s : s;
}

// Splits a pattern into runs of one letter (a token) and literals.
template <typename OnToken, typename OnLiteral>
bool walkPattern(std::string_view pattern, OnToken onToken, OnLiteral onLiteral) {
    // Either callback can stop the walk by returning false, and an unclosed quote stops it too. A
    // backslash at the very end has nothing to escape and falls through to the last branch as a
    // literal.
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            const size_t end = pattern.find(c, i + 1);
            if (end == std::string_view::npos) {
                return false;
            }
            if (!onLiteral(pattern.substr(i + 1, end - i - 1))) {
                return false;
            }
            i = end + 1;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            if (!onLiteral(pattern.substr(i + 1, 1))) {
                return false;
            }
            i += 2;
        } else if (std::string_view("yMdHhmsft").find(c) != std::string_view::npos) {
            size_t n = 1;
            while (i + n < pattern.size() && pattern[i + n] == c) {
                ++n;
            }
            if (!onToken(c, static_cast<int>(n))) {
                return false;
            }
            i += n;
        } else {
            if (!onLiteral(pattern.substr(i, 1))) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

} // namespace

DateTime DateTime::FromTimePoint(engine::SystemTime t) {
    const auto since = duration_cast<TimeSpan>(t.time_since_epoch());
    return DateTime{kUnixEpochTicks + since.count()};
}

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second) {
    // Nothing is range-checked here, so the caller must pass a valid date; StringToDateTime checks
    // its fields before calling.
    const sys_days d =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    const int64_t dayTicks = static_cast<int64_t>(d.time_since_epoch().count()) * kTicksPerDay;
    return DateTime{kUnixEpochTicks + dayTicks + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
}

std::optional<DateTime> DateTime::ParseTicks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    int64_t ticks = 0;
    // from_chars skips no leading blanks, hence the trimming above, and it stops at the first
    // character that is no digit. Comparing the end pointer is what rejects text such as "12x".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (ec != std::errc{} || end != text.data() + text.size() || ticks < 0) {
        return std::nullopt;
    }
    return DateTime{ticks};
}

int DateTime::Year() const {
    return static_cast<int>(ymdOf(Ticks).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(ymdOf(Ticks).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(ymdOf(Ticks).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(tickOfDay(Ticks) / (3600 * kTicksPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(tickOfDay(Ticks) / (60 * kTicksPerSecond) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(tickOfDay(Ticks) / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(tickOfDay(Ticks) / kTicksPerMillisecond % 1000);
}

double DateTime::ToOADate() const {
    // The zero date-time would otherwise give a large negative day number.
    if (Ticks == 0) {
        return 0.0;
    }
    // Before 1899-12-30 the OLE form keeps the time of day as a positive fraction of a negative day.
    int64_t millis = (Ticks - kOleEpochTicks) / kTicksPerMillisecond;
    if (millis < 0) {
        // For 1899-12-29 06:00 the difference is -0.75 day, or -64,800,000 ms. Twice the remaining
        // 21,600,000 ms is subtracted, giving -108,000,000 ms or -1.25: day -1 plus a quarter day.
        const int64_t frac = millis % kMillisPerDay;
        if (frac != 0) {
            millis -= (kMillisPerDay + frac) * 2;
        }
    }
    return static_cast<double>(millis) / static_cast<double>(kMillisPerDay);
}

DateTime DateTimeTool::NowTime() {
    return DateTime::FromTimePoint(engine::device().localNow());
}
DateTime DateTimeTool::NowGreenTime() {
    return DateTime::FromTimePoint(engine::device().utcNow());
}

std::string DateTimeTool::DateTimeToString(DateTime time, std::string_view pattern) {
    std::string out;
    // Both callbacks return true, so just an unclosed quote ends the walk early; the text built up
    // to there is still returned.
    walkPattern(
        pattern,
        [&](char c, int n) {
            switch (c) {
            case 'y':
                // For 2024, "yy" gives 24, while three or more letters give 2024, padded to the
                // token's length.
                out += n <= 2 ? pad(time.Year() % 100, n) : pad(time.Year(), n);
                break;
            case 'M':
                out += pad(time.Month(), std::min(n, 2));
                break;
            case 'd':
                out += pad(time.Day(), std::min(n, 2));
                break;
            case 'H':
                out += pad(time.Hour(), std::min(n, 2));
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += pad(time.Hour() % 12 == 0 ? 12 : time.Hour() % 12, std::min(n, 2));
                break;
            case 'm':
                out += pad(time.Minute(), std::min(n, 2));
                break;
            case 's':
                out += pad(time.Second(), std::min(n, 2));
                break;
            case 'f': {
                const int64_t frac = tickOfDay(time.Ticks) % DateTime::kTicksPerSecond; // 7 digits
                // Cuts the digits off without rounding: 0.1239999 s under "fff" gives 123.
                out += pad(frac, 7).substr(0, static_cast<size_t>(std::min(n, 7)));
                break;
            }
            case 't':
                out += std::string(time.Hour() < 12 ? "AM" : "PM").substr(0, n == 1 ? 1 : 2);
                break;
            }
            return true;
        },
        [&](std::string_view literal) {
            out += literal;
            return true;
        });
    return out;
}

DateTime DateTimeTool::MillisecondsToDateTime(int64_t milliseconds) {
    // 90,000 ms becomes 1970-01-01 08:01:30, which "mm:ss" shows as 01:30; an hour token would
    // include the added 8 hours.
    return DateTime{DateTime::kUnixEpochTicks + milliseconds * kTicksPerMillisecond +
                    8 * 3600 * DateTime::kTicksPerSecond};
}

int64_t DateTimeTool::DayNumber(DateTime time) {
    // Truncation drops the time of day on both sides of the OLE epoch, since the fraction points
    // away from zero there: -1.25 gives day -1.
    return static_cast<int64_t>(std::trunc(time.ToOADate()));
}

bool DateTimeTool::IsSameDay(DateTime start, DateTime end) {
    return DayNumber(start) >= DayNumber(end);
}

std::optional<DateTime> DateTimeTool::StringToDateTime(std::string_view time, std::string_view pattern) {
    // Fields the pattern does not name keep these values, so "HH:mm" yields a time on 0001-01-01.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    size_t pos = 0;
    // Reads as many digits as it may from the current position. With too few it fails and leaves
    // both the position and the output unchanged.
    auto number = [&](int minDigits, int maxDigits, int& out) {
        size_t n = 0;
        int value = 0;
        while (pos + n < time.size() && static_cast<int>(n) < maxDigits && time[pos + n] >= '0' &&
               time[pos + n] <= '9') {
            value = value * 10 + (time[pos + n] - '0');
            ++n;
        }
        if (static_cast<int>(n) < minDigits) {
            return false;
        }
        pos += n;
        out = value;
        return true;
    };
    const bool matched = walkPattern(
        pattern,
        [&](char c, int n) {
            // One letter accepts one or two digits, while two or more letters require exactly two.
            const int fixed = std::min(n, 2);
            switch (c) {
            case 'y':
                // Two-digit years land in 2000 to 2099, and the comma expression turns the
                // addition into true. "yyyy" takes exactly four digits.
                return n <= 2 ? (number(n, 2, year) && (year += 2000, true))
                              : number(n, std::max(n, 4), year);
            case 'M':
                return number(fixed, 2, month);
            case 'd':
                return number(fixed, 2, day);
            case 'H':
                return number(fixed, 2, hour);
            case 'm':
                return number(fixed, 2, minute);
            case 's':
                return number(fixed, 2, second);
            default:
                return false; // 12-hour clocks and fractions are not read back
            }
        },
        [&](std::string_view literal) {
            if (time.substr(pos, literal.size()) != literal) {
                return false;
            }
            pos += literal.size();
            return true;
        });
    // The text must be used up as well, so trailing characters make the parse fail.
    if (!matched || pos != time.size()) {
        return std::nullopt;
    }
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    // ok() rejects dates such as 30 February. The digit reader cannot produce negative numbers, so
    // the upper bounds are enough for the time.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return DateTime::Make(year, month, day, hour, minute, second);
}

std::optional<TimeSpan> DateTimeTool::TimeSpanForDateTime(std::string_view startTime, DateTime endTime) {
    const auto start = StringToDateTime(startTime, "yyyy-MM-dd HH:mm:ss");
    if (!start) {
        return std::nullopt;
    }
    // Negative when the start lies after the end.
    return endTime - *start;
}

int64_t DateTimeTool::GetGreenSpane(DateTime time) {
    const int64_t ticks = time.Ticks - DateTime::kUnixEpochTicks;
    // Division rounds towards zero, so half a second before 1970 gives 0.
    return ticks / DateTime::kTicksPerSecond;
}

} // namespace game
