/*
 * Checks helpers that turn values into display text, dates or a camera scale, comparing fixed
 * inputs with exact results. Log lines are read through a LogCapture, which has to exist before
 * the call whose output it should hold. The debug switch is shared state that outlasts a call, so
 * the test that turns it on also turns it off again.
 */
#include "FrameFixture.h"

#include "engine/core/Log.h"
#include "game/frame/CameraAdjust.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/Utils.h"

using game::DateTime;
using game::DateTimeTool;

// A zero becomes empty text, so a caller that wants a visible 0 has to supply it. Leading zeros
// are dropped, and the minus sign takes no part in the grouping.
TEST(Utils, GetNumberGroupsByThreesAndPrintsNothingForZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1,234,567"}, {"0", ""},         {"5", "5"},
        {"999", "999"},           {"1000", "1,000"}, {"150000", "150,000"},
        {"-25000", "-25,000"},    {"0007", "7"},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(game::Utils::GetNumber(in), out) << in;
    }
    engine::LogCapture logs;
    // Text that is no whole number comes back unchanged, with an error logged; empty text would
    // look like a zero.
    EXPECT_EQ(game::Utils::GetNumber("12a"), "12a");
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "\"12a\" is not a whole number"));
}

TEST(Utils, ColourMarkupAndTheDebugSwitch) {
    EXPECT_EQ(game::Utils::SetColor("+10%", "FBF130"), "<color=#FBF130>+10%</color>");
    engine::LogCapture logs;
    game::Utils::SetDebugLog(false);
    game::Utils::Log("hidden");
    game::Utils::SetDebugLog(true);
    game::Utils::LogColor("shown", "FF6800");
    game::Utils::SetDebugLog(false);
    EXPECT_FALSE(logs.contains("hidden"));
    EXPECT_TRUE(logs.contains(engine::LogLevel::Debug, "<color=#FF6800>shown</color>"));
}

TEST(DateTimeTool, TicksCountFromYearOneAndMatchTheClock) {
    EXPECT_EQ(DateTime::Make(1970, 1, 1).Ticks, DateTime::kUnixEpochTicks);
    EXPECT_EQ(DateTime::Make(1, 1, 1).Ticks, 0);
    const DateTime t = DateTime::FromTimePoint(engine::makeTime(2026, 12, 23, 4, 5, 6));
    EXPECT_EQ(t, DateTime::Make(2026, 12, 23, 4, 5, 6));
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 23);
    EXPECT_EQ(t.Hour(), 4);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 6);
    EXPECT_EQ(DateTime::ParseTicks(t.TicksText()), t);
    EXPECT_EQ(DateTime::ParseTicks("12x"), std::nullopt);
    EXPECT_EQ(DateTime::ParseTicks(""), std::nullopt);
    EXPECT_EQ(DateTimeTool::GetGreenSpane(DateTime::Make(1970, 1, 2)), 86400);
}

TEST(DateTimeTool, OleDayNumbers) {
    // The empty date is a special case: it reads as 0.0, like 1899-12-30 itself, although it lies
    // centuries earlier.
    EXPECT_EQ(DateTime{}.ToOADate(), 0.0);
    EXPECT_DOUBLE_EQ(DateTime::Make(1899, 12, 30).ToOADate(), 0.0);
    EXPECT_DOUBLE_EQ(DateTime::Make(1900, 1, 1, 12).ToOADate(), 2.5);
    // Before day zero the fraction still counts forward within the day: the 29th is day -1 and
    // 06:00 is 0.25, written together as -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(DateTime::Make(1899, 12, 29, 6).ToOADate(), -1.25);
    EXPECT_EQ(DateTimeTool::DayNumber(DateTime::Make(2026, 12, 23, 23, 59)), 46379);
}

TEST(DateTimeTool, IsSameDayAcrossMidnight) {
    const DateTime now = DateTime::Make(2026, 12, 23, 9, 30);
    struct Case {
        DateTime stored;
        bool same;
    };
    // The rows fit one rule: the stored day number must not be below today's. A later day
    // therefore counts as the same day.
    const Case cases[] = {
        {DateTime::Make(2026, 12, 22, 23, 59), false}, // yesterday 23:59
        {DateTime::Make(2026, 12, 23, 0, 0), true},    // today 00:00
        {DateTime::Make(2026, 12, 24, 1, 0), true},    // tomorrow: a clock set back
        {DateTime{}, false},                           // nothing stored yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeTool::IsSameDay(c.stored, now), c.same) << c.stored.Ticks;
    }
}

TEST(DateTimeTool, PatternsFormatAndParse) {
    const DateTime t = DateTime::Make(2026, 3, 7, 14, 5, 9);
    EXPECT_EQ(DateTimeTool::DateTimeToString(t, "yyyy-MM-dd HH:mm:ss"), "2026-03-07 14:05:09");
    EXPECT_EQ(DateTimeTool::DateTimeToString(t, "mm:ss"), "05:09");
    // Two quoted parts side by side join without an apostrophe, so 'o''clock' prints oclock. The h
    // turns hour 14 into 2.
    EXPECT_EQ(DateTimeTool::DateTimeToString(t, "d/M/yy h 'o''clock' tt"), "7/3/26 2 oclock PM");
    // A duration of 12 min 34 s shows as its minutes and seconds.
    EXPECT_EQ(DateTimeTool::DateTimeToString(DateTimeTool::MillisecondsToDateTime(754'000), "mm:ss"),
              "12:34");
    // Zero milliseconds lands on hour 8, so a pattern with hours would show a duration 8 hours too
    // long; minutes and seconds are unaffected.
    EXPECT_EQ(DateTimeTool::MillisecondsToDateTime(0).Hour(), 8);

    EXPECT_EQ(DateTimeTool::StringToDateTime("2026-03-07 14:05:09", "yyyy-MM-dd HH:mm:ss"), t);
    EXPECT_EQ(DateTimeTool::StringToDateTime("2026-02-30 14:05:09", "yyyy-MM-dd HH:mm:ss"), std::nullopt);
    EXPECT_EQ(DateTimeTool::StringToDateTime("2026-03-07", "yyyy-MM-dd HH:mm:ss"), std::nullopt);
    const auto span = DateTimeTool::TimeSpanForDateTime("2026-03-07 14:00:00", t);
    ASSERT_TRUE(span.has_value());
    // The span runs from the text's time to t: 5 × 60 + 9 = 309 seconds, positive when the text is
    // earlier.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*span).count(), 309);
    EXPECT_EQ(DateTimeTool::TimeSpanForDateTime("yesterday", t), std::nullopt);
}

TEST(CameraAdjust, TallerThanSixteenByNineGrowsTheViewToKeepTheWidth) {
    const struct {
        int w, h;
        float scale;
    } cases[] = {
        {1080, 2340, 1560.0f / 1280.0f}, // 720 / 1080 × 2340 = 1560
        {720, 1280, 1.0f},
        {1536, 2048, 1.0f},              // wider than 16:9: unchanged
        {1440, 2561, 1280.0f / 1280.0f}, // 1280.5 rounds to the even 1280
        {1440, 2563, 1282.0f / 1280.0f}, // 1281.5 rounds to the even 1282
    };
    // The view height is 720 / w × h, and the scale never drops below 1: 1536x2048 gives 960,
    // under 1280, so it stays 1.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(game::CameraAdjustScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
    }
}
