/*
 * Plays from the start of the first chapter twice, once watching an advert at every buff offer and
 * once declining them all. It checks that the views of a run agree: the advert reports in the log,
 * the bonuses in the battle report, and the lines and JSON made from that report. The number of
 * offers is taken from the log and the rest is counted against it, so the test does not depend on
 * how far the autopilot gets.
 */
#include "support/StartSceneFixture.h"
#include "support/TestRuntime.h"

#include "game/app/BattleRun.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace game;

namespace {

// A chapter played by the built-in player, with or without watching adverts.
class BuffRunTest : public ::testing::TestWithParam<bool>, public testing_support::StartSceneFixture {
protected:
    BuffRunTest() { boot(); }

    // The fields of every report of the buff offer's placement, in order (without the time).
    std::vector<std::string> buffReports() const {
        std::vector<std::string> out;
        for (const std::string& data : reports("voltarro_ads")) {
            // The & belongs to the prefix: without it, a placement such as 90 would match as well.
            if (data.rfind("scenes=9&", 0) == 0) {
                out.push_back(data);
            }
        }
        return out;
    }
    // Compares whole texts, so a report with one more field or another source is not counted.
    static int count(const std::vector<std::string>& all, const std::string& one) {
        return static_cast<int>(std::count(all.begin(), all.end(), one));
    }
};

TEST_P(BuffRunTest, EveryOfferIsTakenForAReadyAdvertOrDeclinedAndTheTakenOnesAreListed) {
    const bool watch = GetParam();
    BattleRunSettings s;
    s.firstLevel = ChapterFirstLevel(1);
    s.watchAdverts = watch;
    const BattleReport r = PlayBattle(*runtime, s);
    ASSERT_TRUE(r.reachedEnd()) << r.error;

    const auto ads = buffReports();
    const int offers = count(ads, "scenes=9&action=1&source=0");
    // Without an offer the counts below would agree as 0 == 0 and prove nothing, so the test stops
    // here.
    ASSERT_GE(offers, 1) << "the first level of the chapter ends on an offer";
    EXPECT_EQ(count(ads, "scenes=9&action=2&source=0"), 0) << "simulated adverts are ready between levels";
    const std::vector<std::string> taken = r.buffs();
    if (watch) {
        EXPECT_EQ(count(ads, "scenes=9&action=3&source=0"), offers) << "an advert requested at every offer";
        EXPECT_EQ(count(ads, "scenes=9&action=4&source=0"), offers) << "and watched to its end";
        EXPECT_EQ(count(ads, "scenes=9&action=5&source=0"), 0);
        EXPECT_EQ(static_cast<int>(taken.size()), offers);
    } else {
        EXPECT_EQ(count(ads, "scenes=9&action=3&source=0"), 0) << "--skip-ads watches none";
        EXPECT_EQ(count(ads, "scenes=9&action=5&source=0"), offers) << "every offer declined";
        EXPECT_TRUE(taken.empty());
    }

    // Each bonus on the line of the level whose end offered it, and all of them on the closing line.
    for (const LevelReport& l : r.levels) {
        const std::string line = LevelLine(l);
        for (const std::string& b : l.buffs) {
            EXPECT_NE(line.find("bonus " + b), std::string::npos) << line;
        }
        if (l.buffs.empty()) {
            EXPECT_EQ(line.find("bonus"), std::string::npos) << line;
        }
    }
    const std::string closing = ClosingLine(r);
    if (taken.empty()) {
        EXPECT_EQ(closing.find("bonuses taken"), std::string::npos) << closing;
    } else {
        // Only the first bonus is tied to its place after the heading. The others need only appear
        // somewhere on the line, which leaves the separator free to change.
        EXPECT_NE(closing.find("bonuses taken: " + taken.front()), std::string::npos) << closing;
        for (const std::string& b : taken) {
            EXPECT_NE(closing.find(b), std::string::npos) << closing;
        }
    }
    const auto summary = nlohmann::json::parse(r.ToJson());
    EXPECT_EQ(summary["buffs"].get<std::vector<std::string>>(), taken);
    EXPECT_EQ(summary["levels"][0]["buffs"].get<std::vector<std::string>>(), r.levels.front().buffs);
    // The first chapter offers no MaxHp, and never the same bonus twice.
    std::vector<std::string> sorted = taken;
    // adjacent_find compares neighbours only, so a sorted copy brings equal names side by side: A,
    // B, A becomes A, A, B and the repeat is found.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (const std::string& b : taken) {
        EXPECT_EQ(b.find("MaxHp"), std::string::npos) << b;
    }
}

// The last argument names the two runs, so the test names end in Watched and Skipped instead of
// the indexes 0 and 1.
INSTANTIATE_TEST_SUITE_P(Adverts, BuffRunTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Watched" : "Skipped");
                         });

} // namespace
