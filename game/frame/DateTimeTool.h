#pragma once

#include "engine/device/Device.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A span of 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// A calendar date-time counted in 100-nanosecond ticks since 0001-01-01 00:00, the form in which the
// game stores dates (as decimal text). Which clock it reads (local or UTC) is the caller's choice.
struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000; // 1970-01-01 00:00

    int64_t Ticks = 0;

    static DateTime FromTicks(int64_t ticks) { return DateTime{ticks}; }
    // A point of the device clock axis (local or UTC, as the point was taken).
    static DateTime FromTimePoint(engine::SystemTime t);
    static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Reads stored decimal ticks; nothing for text that is not a whole number in range.
    static std::optional<DateTime> ParseTicks(std::string_view text);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // Days since 1899-12-30 00:00 with the time of day as the fraction; 0 for the zero date-time.
    double ToOADate() const;
    std::string TicksText() const { return std::to_string(Ticks); }

    DateTime operator+(TimeSpan d) const { return DateTime{Ticks + d.count()}; }
    TimeSpan operator-(DateTime other) const { return TimeSpan(Ticks - other.Ticks); }
    auto operator<=>(const DateTime&) const = default;
};

class DateTimeTool {
public:
    static DateTime NowTime();      // local clock
    static DateTime NowGreenTime(); // UTC

    // Custom patterns: yyyy yy MM M dd d HH H hh h mm m ss s fff tt, quoted literals ('...' or "...")
    // and \x; any other character stands for itself.
    static std::string DateTimeToString(DateTime time, std::string_view pattern);
    // 1970-01-01 00:00 plus the milliseconds plus 8 hours: formatting it with "mm:ss" shows the
    // minutes and seconds of a duration.
    static DateTime MillisecondsToDateTime(int64_t milliseconds);
    // True unless `start` lies on an earlier calendar day than `end` (by OLE day numbers).
    static bool IsSameDay(DateTime start, DateTime end);
    // Exact parse by a pattern of the same tokens; nothing when the text does not match.
    static std::optional<DateTime> StringToDateTime(std::string_view time, std::string_view pattern);
    static TimeSpan TimeSpanForDateTime(DateTime startTime, DateTime endTime) { return endTime - startTime; }
    // `startTime` as "yyyy-MM-dd HH:mm:ss"; nothing when it does not parse.
    static std::optional<TimeSpan> TimeSpanForDateTime(std::string_view startTime, DateTime endTime);
    // Whole seconds from 1970-01-01 00:00 to `time`.
    static int64_t GetGreenSpane(DateTime time);

    // The integer part (towards zero) of the OLE day number.
    static int64_t DayNumber(DateTime time);
};

} // namespace game
