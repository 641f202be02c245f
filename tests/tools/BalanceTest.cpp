#include "support/CrossEmulator.h"
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kBalance = fs::path(SC_BUILD_DIR) / "balance";
const fs::path kGame = fs::path(SC_BUILD_DIR) / "steelcover";
const std::string kStartTime = "2026-01-05T08:00"; // the tool's default phone clock

json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// A tiny sweep through the tool's command line, checked against the same games played one by one:
// the tool's figures are the games' own.
TEST(BalanceTool, ASweepCountsTheWinsDeathsAndKillersTheGamesThemselvesReport) {
    if (testing_support::underEmulation()) {
        // The tool starts the game's program itself, which under qemu only works where the kernel
        // hands foreign programs to the emulator (binfmt_misc); the cross build's tests do not rely on it.
        GTEST_SKIP() << "the balance tool starts the game itself, which needs binfmt_misc under emulation";
    }
    testing_support::TempDir dir;
    const fs::path report = dir.path() / "sweep.json";
    const fs::path chart = dir.path() / "sweep.svg";
    const auto run =
        testing_support::runTool(kBalance,
                                 {"--chapter", "1", "--seeds", "1-2", "--spend", "none", "--jobs", "2",
                                  "--json", report.string(), "--chart", chart.string()},
                                 dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const json r = readJson(report);
    EXPECT_EQ(r["mode"], "sweep");
    EXPECT_EQ(r["chapter"], 1);
    EXPECT_EQ(r["seeds"], "1-2");
    EXPECT_EQ(r["spend"], "none");
    EXPECT_EQ(r["skip_ads"], false);
    EXPECT_EQ(r["games"], 2);
    EXPECT_TRUE(r["failed_seeds"].empty());
    ASSERT_EQ(r["deaths_by_level"].size(), 5u);
    ASSERT_EQ(r["win_rate_95"].size(), 2u);
    EXPECT_LE(r["win_rate_95"][0].get<double>(), r["win_rate"].get<double>());
    EXPECT_GE(r["win_rate_95"][1].get<double>(), r["win_rate"].get<double>());
    EXPECT_GT(r["sim_seconds_total"].get<double>(), 0);

    // The same two games, played by the game itself.
    int wins = 0;
    int coins = 0;
    double levelsCleared = 0;
    std::vector<int> deaths(5, 0);
    std::map<std::string, int> killers;
    for (int seed : {1, 2}) {
        SCOPED_TRACE(seed);
        const fs::path data = dir.path() / ("data-" + std::to_string(seed));
        const fs::path summary = dir.path() / ("summary-" + std::to_string(seed) + ".json");
        const auto game = testing_support::runTool(
            kGame,
            {"--headless", "--autoplay", "--seed", std::to_string(seed), "--start-time", kStartTime,
             "--data-dir", data.string(), "--summary", summary.string(), "--chapter", "1"},
            dir.path());
        ASSERT_EQ(game.exitCode, 0) << game.err;
        const json b = readJson(summary);
        wins += b["result"] == "won";
        coins += b.value("coins_paid", 0);
        for (const json& l : b["levels"]) {
            if (l["result"] == "won") {
                levelsCleared += 1;
            } else if (l["result"] == "lost") {
                ++deaths[(l["level"].get<int>() - 1) % 5];
                ++killers[l.value("killed_by", std::string("unknown"))];
            }
        }
    }
    EXPECT_EQ(r["wins"], wins);
    EXPECT_DOUBLE_EQ(r["win_rate"].get<double>(), wins / 2.0);
    EXPECT_DOUBLE_EQ(r["levels_cleared_mean"].get<double>(), levelsCleared / 2);
    EXPECT_DOUBLE_EQ(r["coins_paid_mean"].get<double>(), coins / 2.0);
    EXPECT_EQ(r["deaths_by_level"].get<std::vector<int>>(), deaths);
    using Killers = std::map<std::string, int>;
    EXPECT_EQ(r["killed_by"].get<Killers>(), killers);

    // The terminal table and the chart say the same.
    EXPECT_NE(run.out.find("won            " + std::to_string(wins) + " of 2"), std::string::npos) << run.out;
    std::ifstream svg(chart);
    std::string first;
    std::getline(svg, first);
    EXPECT_EQ(first.rfind("<svg", 0), 0u) << first;

    // The kept JSON draws the same chart again without a game played.
    const fs::path again = dir.path() / "again.svg";
    const auto redraw = testing_support::runTool(
        kBalance, {"--redraw", report.string(), "--chart", again.string()}, dir.path());
    ASSERT_EQ(redraw.exitCode, 0) << redraw.err;
    std::ifstream a(chart), b(again);
    const std::string drawn((std::istreambuf_iterator<char>(a)), {});
    const std::string redrawn((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(redrawn, drawn);
}

TEST(BalanceTool, ASeedRangeThatIsNotARangeIsRefusedWithWhatToType) {
    testing_support::TempDir dir;
    const auto run = testing_support::runTool(kBalance, {"--chapter", "1", "--seeds", "9-3"}, dir.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--seeds"), std::string::npos) << run.err;
}

} // namespace
