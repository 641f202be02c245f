/*
 * Checks how a longer game is split into visits on a simulated clock. The small tests pin down the
 * visit times, the parsing of a start time, the refusal of unusable options and the sorting of
 * coin reports by source. The larger ones play six chapters from an evening start, then compare
 * the visits, the coin balance and the written reports. They rely on a fixed seed and a fresh
 * folder for each run, so that results depend on nothing else.
 */
#include "support/RunSummary.h"
#include "support/TestRuntime.h"

#include "game/app/GameRun.h"
#include "game/app/VisitRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

using namespace game;

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Several visits are spread evenly from 8:00 to 18:00. Five a day leave four gaps in 600 minutes,
// 150 each, so minutes 630 and 930 are 10:30 and 15:30.
TEST(VisitTimes, ThreeADayAreMorningMiddayAndEveningAndOneIsNoon) {
    EXPECT_EQ(VisitTimes(3), (std::vector<minutes>{hours(8), hours(13), hours(18)}));
    EXPECT_EQ(VisitTimes(1), (std::vector<minutes>{hours(12)}));
    EXPECT_EQ(VisitTimes(5),
              (std::vector<minutes>{hours(8), minutes(630), hours(13), minutes(930), hours(18)}));
}

// Closing at 12:30 skips 13:00, only 30 minutes off, and gives 18:00. Closing at 17:10 is 50
// minutes before the last visit, so the next one is at 8:00 the following day.
TEST(VisitTimes, TheNextVisitIsTheFirstTimeAtLeastAnHourAfterClosing) {
    struct Case {
        int perDay;
        int closedHour, closedMinute;
        int day, hour, minute; // day 0 is the day of closing
    };
    const Case cases[] = {{3, 9, 35, 0, 13, 0}, {3, 12, 30, 0, 18, 0}, {3, 17, 10, 1, 8, 0},
                          {3, 23, 50, 1, 8, 0}, {3, 6, 0, 0, 8, 0},    {1, 7, 25, 0, 12, 0},
                          {1, 12, 17, 1, 12, 0}};
    for (const Case& c : cases) {
        const auto next = NextVisit(engine::makeTime(2026, 12, 24, c.closedHour, c.closedMinute), c.perDay);
        EXPECT_EQ(next, engine::makeTime(2026, 12, 24 + c.day, c.hour, c.minute))
            << c.perDay << " a day, closed at " << c.closedHour << ":" << c.closedMinute;
    }
}

TEST(GameRun, AStartTimeIsALocalDateAndTimeToTheMinute) {
    EXPECT_EQ(ParseStartTime("2026-12-24T08:05"), engine::makeTime(2026, 12, 24, 8, 5));
    // 2028 is a leap year, so 29 February is a real date, whereas 30 February below is refused in
    // spite of its correct form.
    EXPECT_EQ(ParseStartTime("2028-02-29T23:59"), engine::makeTime(2028, 2, 29, 23, 59));
    for (const char* bad : {"2026-12-24 08:00", "2026-13-01T08:00", "2026-02-30T08:00", "2026-12-24T25:00",
                            "2026-12-24T08:00:30", "tomorrow", ""}) {
        EXPECT_FALSE(ParseStartTime(bad)) << bad;
    }
}

TEST(GameRun, VisitOptionsThatCannotBeUsedAreRefused) {
    struct Case {
        bool headless;
        const char* startTime;
        int visitsPerDay;
        const char* message;
    };
    // Each case breaks one rule and keeps the rest usable, so the message must belong to that
    // rule: the form of the start time, a start time in a windowed run, and visit counts of 0 and
    // 25.
    for (const Case& c : {Case{true, "24.12.2026 08:00", 3, "form YYYY-MM-DDTHH:MM"},
                          Case{false, "2026-12-24T08:00", 3, "add --headless"},
                          Case{true, "", 0, "--visits-per-day"}, Case{true, "", 25, "--visits-per-day"}}) {
        GameOptions o;
        o.headless = c.headless;
        o.autoplay = true;
        o.chapters = 1;
        o.startTime = c.startTime;
        o.visitsPerDay = c.visitsPerDay;
        testing::internal::CaptureStderr();
        EXPECT_NE(RunGame(o), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// Scene 1 adds up to 500 + 20 = 520, scenes 3 and 6 to 55000, and scenes 100 and 103 to 150 + 300
// = 450. The 7777 coins of scene 4 are in none of the totals.
TEST(CoinsBySource, EachCoinReportCountsForItsSource) {
    CoinsBySource c;
    for (const char* part :
         {"scenes=1&coin_num=500", "scenes=2&coin_num=250", "scenes=5&coin_num=100", "scenes=3&coin_num=5000",
          "scenes=6&coin_num=50000", "scenes=101&coin_num=1000", "scenes=100&coin_num=150",
          "scenes=103&coin_num=300", "scenes=4&coin_num=7777", "scenes=1&coin_num=20"}) {
        c.Count(part);
    }
    EXPECT_EQ(c.battles, 520);
    EXPECT_EQ(c.timedReward, 250);
    EXPECT_EQ(c.adverts, 100);
    EXPECT_EQ(c.purchases, 55000);
    EXPECT_EQ(c.spentOnStamina, 1000);
    EXPECT_EQ(c.spentOnUpgrades, 450);
}

// A person who first opens the game at 20:00 and comes back once a day, at noon.
VisitSettings eveningStart(const std::filesystem::path& dataDir) {
    VisitSettings s;
    s.runtime = testing_support::testOptions(dataDir);
    // A fixed seed is what allows exact figures below and two runs that can be compared line by
    // line.
    s.runtime.seed = 3;
    s.startUtc = engine::makeTime(2026, 12, 23, 20, 0);
    // One chapter more than the first evening's stamina allows, which forces a second visit.
    s.chapters = 6;
    s.visitsPerDay = 1;
    return s;
}

// A missing file gives an empty list and no error, so callers have to check the size before they
// compare two lists.
std::vector<std::string> reportLines(const std::filesystem::path& dataDir) {
    std::vector<std::string> lines;
    std::ifstream in(dataDir / "reports.jsonl");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The summary without the machine's own timings.
nlohmann::json withoutWallTimes(const VisitsReport& r) {
    return testing_support::withoutWallTimes(nlohmann::json::parse(r.ToJson()));
}

TEST(VisitRun, ChaptersArePlayedOverVisitsWithTheTimedRewardClaimedTheNextDay) {
    testing_support::TempDir dir;
    std::vector<std::string> opened;
    const VisitsReport r = PlayVisits(eveningStart(dir.path()), {}, {},
                                      [&](const Visit& v) { opened.push_back(VisitOpenedLine(v)); });
    // These are ASSERTs because the lines below index into the chapters and visits.
    ASSERT_TRUE(r.reachedEnd()) << r.loop.error;
    ASSERT_EQ(r.loop.chapters.size(), 6u);
    ASSERT_EQ(r.visits.size(), 2u);
    EXPECT_EQ(r.days, 2);

    const Visit& first = r.visits[0];
    EXPECT_EQ(first.openedAt, "2026-12-23 20:00");
    EXPECT_EQ(first.closedBecause, "out of stamina");
    EXPECT_EQ(first.chapters, 5) << "four points and one advert's";
    EXPECT_EQ(first.staminaAdverts, 1);
    EXPECT_EQ(first.timedReward, 0) << "nothing has accrued yet";

    const Visit& second = r.visits[1];
    EXPECT_EQ(second.day, 2);
    EXPECT_EQ(second.openedAt, "2026-12-24 12:00");
    EXPECT_EQ(second.staminaAtStart, 4) << "the bar filled while the game was closed";
    // Chapter index 4 is the fifth and last one of the first visit, so the coins it stored are
    // what the second visit must open with.
    EXPECT_EQ(second.coinsAtStart, r.loop.chapters[4].coinsStored);
    // About sixteen hours lie between the two openings, yet only ten count: 10 x 25 = 250, doubled
    // to 500.
    EXPECT_EQ(second.timedReward, 500) << "ten hours at 25 coins, doubled for an advert";
    EXPECT_EQ(second.closedBecause, "every chapter played");
    EXPECT_EQ(opened.size(), 2u);

    // Every coin is accounted for: the battles' pay-outs, the claim and the shop's free coins, less
    // what went on stamina and upgrades, make the saved balance.
    const int paid = std::accumulate(r.loop.chapters.begin(), r.loop.chapters.end(), 0,
                                     [](int sum, const LoopChapter& c) { return sum + c.battle.coins_paid; });
    // The totals by source and the chapters' battle reports are two separate counts of the same
    // coins, so a lost or doubled report shows up here.
    EXPECT_EQ(r.coins.battles, paid);
    EXPECT_EQ(r.coins.timedReward, 500);
    EXPECT_EQ(r.loop.chapters.back().coinsStored, r.coins.battles + r.coins.timedReward + r.coins.adverts +
                                                      r.coins.purchases - r.coins.spentOnStamina -
                                                      r.coins.spentOnUpgrades);
}

// Process-wide state left over from the first run would make the second differ. Separate folders
// keep the first run's save out of it.
TEST(VisitRun, ASecondRunInTheSameProcessPlaysExactlyLikeTheFirst) {
    testing_support::TempDir first, second;
    const VisitsReport a = PlayVisits(eveningStart(first.path()));
    const VisitsReport b = PlayVisits(eveningStart(second.path()));
    ASSERT_TRUE(a.reachedEnd()) << a.loop.error;
    EXPECT_EQ(withoutWallTimes(a), withoutWallTimes(b));
    const std::vector<std::string> reportsA = reportLines(first.path()),
                                   reportsB = reportLines(second.path());
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GT(reportsA.size(), 100u);
    EXPECT_EQ(reportsA, reportsB) << "every report, with its time on the phone's clock";
}

} // namespace
