/*
 * Checks the log that reports and analytics events share: each becomes one JSON object on its own
 * line of a file in the run's data folder, stamped with the run's clock. Append says through its
 * result whether the line was written. A run of failures gives a single warning, and a success in
 * between makes the next failure warn again.
 */
#include "SdkTestSupport.h"

#include "engine/core/Log.h"
#include "sdk/MarrowUtils.h"
#include "sdk/QnlAnalyticsManager.h"

#include <filesystem>

using sdk_testing::SdkRun;

TEST(ReportLog, ReportsAndAnalyticsAreAppendedOnePerLineWithTheirUtcTime) {
    SdkRun run;
    sdk::MarrowUtils::Instance().ReportData("voltarro_ads", "scenes=3&action=4&source=0&uptime=1773480600");
    // The stamp is taken when the event is logged: 09:30:00 plus 61 s has to give 09:31:01 on the
    // later lines.
    run.clock->advance(std::chrono::seconds(61));
    sdk::QnlAnalyticsManager::TrackEvent("Add_coin_ads", std::string("buy"));
    sdk::QnlAnalyticsManager::ReportLevel(sdk::QnlAnalyticsManager::LevelEvent::Fail, "7");

    const auto lines = run.reportLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["type"], "report");
    EXPECT_EQ(lines[0]["table"], "voltarro_ads");
    EXPECT_EQ(lines[0]["data"], "scenes=3&action=4&source=0&uptime=1773480600");
    EXPECT_EQ(lines[0]["utc"], "2026-03-14T09:30:00Z");
    EXPECT_EQ(lines[1]["type"], "analytics");
    EXPECT_EQ(lines[1]["name"], "Add_coin_ads");
    EXPECT_EQ(lines[1]["label"], "buy");
    EXPECT_EQ(lines[1]["utc"], "2026-03-14T09:31:01Z");
    EXPECT_EQ(lines[2]["event"], "level_fail");
    EXPECT_EQ(lines[2]["level"], "7");
}

TEST(ReportLog, TextThatLooksLikeJsonOrBreaksLinesStaysInsideItsField) {
    SdkRun run;
    // A raw newline would split the record in two, so it has to be escaped. The byte \xff is not
    // valid UTF-8, which nlohmann::json refuses to write out by default; the record must still
    // arrive as one line.
    sdk::MarrowUtils::Instance().ReportData("voltarro_page\n{\"x\":1}", "a=\"b\"\n&c=\xff");
    const auto lines = run.reportLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["table"], "voltarro_page\n{\"x\":1}");
}

TEST(ReportLog, AnUnwritableFileLosesTheReportsWithOneWarningAndRecovers) {
    SdkRun run;
    engine::LogCapture log;
    const auto file = run.dir.path() / sdk::ReportLog::kFileName;
    std::filesystem::create_directory(file); // a folder where the file should be: nothing can be written

    EXPECT_FALSE(sdk::ReportLog::Append({{"n", 1}}));
    EXPECT_FALSE(sdk::ReportLog::Append({{"n", 2}}));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "reports.jsonl"));

    std::filesystem::remove(file);
    // Once the path is free the next append works without a restart, and only this record is in
    // the file: the two lost ones are not kept for later.
    EXPECT_TRUE(sdk::ReportLog::Append({{"n", 3}}));
    ASSERT_EQ(run.reportLines().size(), 1u);
    EXPECT_EQ(run.reportLines()[0]["n"], 3);

    // A new failure after a success is a new warning.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(sdk::ReportLog::Append({{"n", 4}}));
    // The count covers the whole test: one warning for the first two failures and one for this.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 2);
}

TEST(ReportLog, AFullDiskLosesTheReportWithOneWarning) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "this system has no full device to write to";
    }
    SdkRun run;
    engine::LogCapture log;
    const auto file = run.dir.path() / sdk::ReportLog::kFileName;
    // The device can be opened but refuses what is written to it, so the failure shows only when
    // data is written or flushed. Checking the opening alone would miss it.
    std::filesystem::create_symlink("/dev/full", file);
    EXPECT_FALSE(sdk::ReportLog::Append({{"table", "voltarro_coin"}}));
    EXPECT_FALSE(sdk::ReportLog::Append({{"table", "voltarro_coin"}}));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST(ReportLog, ARunWithoutADataFolderWritesNothingAndWarnsOfNothing) {
    // Built without SdkRun, so there is no data folder. Append still returns false, but that is a
    // normal state here and not a failure worth a warning.
    engine::Runtime runtime(testing_support::testOptions());
    engine::LogCapture log;
    EXPECT_FALSE(sdk::ReportLog::Append({{"n", 1}}));
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}
