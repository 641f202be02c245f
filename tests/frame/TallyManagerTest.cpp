/*
 * Checks how a report gets its uptime, first through the pure helpers with given times, then end
 * to end through a runtime with a fixed clock, down to the line in the report file and the
 * coloured log entry.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "game/frame/TallyManager.h"
#include "game/frame/Utils.h"
#include "sdk/ReportLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using game::TallyManager;

TEST(TallyManager, UptimeIsTheWholeUtcSecondsSince1970) {
    using std::chrono::milliseconds;
    const std::pair<engine::SystemTime, int64_t> cases[] = {
        {engine::makeTime(1970, 1, 1, 0, 1, 40), 100},
        {engine::makeTime(1970, 1, 1, 0, 1, 40) + milliseconds(999), 100}, // truncated, not rounded
        {engine::makeTime(1970, 1, 1), 0},
        {engine::makeTime(2026, 3, 14, 9, 30, 0), 1773480600},
    };
    // One minute and 40 seconds after the epoch is 60 + 40 = 100, and uptime is appended as the
    // last field, after the caller's own.
    for (const auto& [utc, seconds] : cases) {
        EXPECT_EQ(TallyManager::UtcSeconds(utc), seconds);
        EXPECT_EQ(TallyManager::WithUptime("scenes=1&coin_num=5", utc),
                  "scenes=1&coin_num=5&uptime=" + std::to_string(seconds));
    }
}

TEST(TallyManager, AReportReachesTheReportingServiceWithItsUptimeAndIsLoggedInOrange) {
    testing_support::TempDir dir;
    engine::Runtime runtime(testing_support::testOptions(dir.path()));
    runtime.device().setClock(std::make_unique<engine::FixedClock>(engine::makeTime(1970, 1, 1, 0, 1, 40)));
    // Switched on for the one call whose log entry is checked, and off again before the
    // assertions, which can leave the test early.
    game::Utils::SetDebugLog(true);
    engine::LogCapture log;

    TallyManager::Report(TallyManager::voltarro_page, "scenes=2&action=1");
    game::Utils::SetDebugLog(false);

    std::ifstream in(dir.path() / sdk::ReportLog::kFileName);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const nlohmann::json report = nlohmann::json::parse(line);
    EXPECT_EQ(report["table"], "voltarro_page");
    EXPECT_EQ(report["data"], "scenes=2&action=1&uptime=100");
    // A second read must fail, which shows that the report was written only once.
    EXPECT_FALSE(std::getline(in, line)) << "one report, one line";
    EXPECT_TRUE(log.contains(
        engine::LogLevel::Debug,
        "<color=#FF6800>TableName====voltarro_page,Part=====scenes=2&action=1&uptime=100</color>"));
}
