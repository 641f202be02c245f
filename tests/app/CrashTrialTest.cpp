// A career of chapters played from the home screen by the game's own program, killed with SIGKILL at
// random moments (a phone switched off, the system ending the game), then checked: the save still
// opens, every entry passes its check, and no coin or level that was saved before the kill is gone.
//
// Under CTest a short trial runs; STEELCOVER_CRASH_TRIALS=300 (and STEELCOVER_CRASH_SEED=n) runs a long
// one: build/tests/app_tests --gtest_filter='CrashTrial.*'.
#include "engine/app/Runtime.h"
#include "engine/store/SqliteStore.h"
#include "game/data/PlayerDataModule.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>

using testing_support::GameProcess;
using testing_support::SaveFile;
using testing_support::TempDir;

namespace {

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// What the save is known to hold: the floor no later look may find it below.
struct Saved {
    int coins = 0;
    int level = 1;
};

// Coins spent (upgrades, stamina, guns) according to the report log, from line `from` on.
int coinsSpentSince(const std::filesystem::path& reports, size_t from, size_t* lines) {
    std::ifstream in(reports);
    int spent = 0;
    size_t n = 0;
    const std::regex sink(R"(^scenes=(\d+)&coin_num=(\d+)&)");
    for (std::string line; std::getline(in, line); ++n) {
        if (n < from) {
            continue;
        }
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("table", "") != "voltarro_coin") {
            continue;
        }
        std::smatch m;
        const std::string data = j.value("data", "");
        if (std::regex_search(data, m, sink) && std::stoi(m[1]) >= 100) {
            spent += std::stoi(m[2]);
        }
    }
    *lines = n;
    return spent;
}

// The last "home: N coins saved, highest level L" line: what the run itself said was saved.
std::optional<Saved> lastClaim(const std::string& out) {
    const std::regex claim(R"(home: (\d+) coins saved, highest level (\d+))");
    std::optional<Saved> last;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), claim); it != std::sregex_iterator(); ++it) {
        last = Saved{std::stoi((*it)[1]), std::stoi((*it)[2])};
    }
    return last;
}

// Gives the stamina back that the chapters spent (the real clock refills one point per half hour),
// through the game's own store and cipher.
void refillStamina(const std::filesystem::path& dataDir) {
    engine::RuntimeOptions options;
    options.dataDir = dataDir;
    engine::Runtime rt(options);
    ASSERT_TRUE(game::PlayerDataModule::SetInt("player_model_spirit", 4));
    ASSERT_TRUE(game::PlayerDataModule::SetInt("spiritcount", 0));
}

TEST(CrashTrial, NoSavedCoinOrLevelIsEverLostToAKill) {
    const int trials = std::max(2, fromEnvironment("STEELCOVER_CRASH_TRIALS", 10));
    std::mt19937 random(static_cast<unsigned>(fromEnvironment("STEELCOVER_CRASH_SEED", 15)));
    std::uniform_real_distribution<double> within(0.0, 1.0);
    // Trials go in rounds of ten: the first of a round plays to its end and sets the pace in printed
    // lines (each follows a save: a purchase, a level, a chapter); each of the other nine is killed at a
    // random moment of its own ninth of those lines, a random part of a line's time after it, so the
    // kills cover whole runs however busy the machine is.
    constexpr int kRound = 10;
    std::chrono::milliseconds span{0};
    size_t paceLines = 1;
    int uncut = 0;
    TempDir dir;
    SaveFile save(dir.path());
    const auto reports = dir.path() / "reports.jsonl";

    // Chapter 1 won first, so that every run of the trial plays the same kind of chapters at one pace.
    {
        GameProcess first(
            {"--headless", "--autoplay", "--chapter", "1", "--seed", "1", "--data-dir", dir.path().string()});
        ASSERT_EQ(first.finish(), 0) << first.err();
    }
    Saved floor{save.intValue("player_model_money", 0), save.intValue("player_max_level_11_18_1", 1)};
    size_t reportLines = 0;
    int kills = 0;
    int killsAfterASave = 0;
    int finished = 0;
    int losses = 0;
    for (int trial = 0; trial < trials; ++trial) {
        refillStamina(dir.path());
        GameProcess run({"--headless", "--autoplay", "--chapters", "2", "--seed", std::to_string(trial + 1),
                         "--data-dir", dir.path().string()});
        ASSERT_TRUE(run.started());
        int delay = 0;
        size_t line = 0;
        const int stratum = trial % kRound;
        if (stratum == 0) {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(run.readFor(std::chrono::minutes(5))) << "trial " << trial << ", uncut, did not end";
            span = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         start);
            paceLines = std::max<size_t>(1, std::count(run.out().begin(), run.out().end(), '\n'));
            ++uncut;
        } else {
            const double at = static_cast<double>(paceLines) * (stratum - 1 + within(random)) / (kRound - 1);
            line = static_cast<size_t>(at);
            delay = static_cast<int>(static_cast<double>(span.count()) / static_cast<double>(paceLines) *
                                     (at - static_cast<double>(line)));
            if (run.readUntilLines(line, std::chrono::minutes(5)) ||
                run.readFor(std::chrono::milliseconds(delay))) {
                ++finished;
            } else {
                run.kill(SIGKILL);
                ++kills;
            }
        }
        const int code = run.wait();
        ASSERT_TRUE(code == 0 || code == 128 + SIGKILL) << "trial " << trial << " ended with " << code << "\n"
                                                        << run.err();

        // The save opens as the game opens it, is whole, and every entry passes its check.
        if (!save.exists()) {
            continue; // killed before the first write
        }
        ASSERT_NO_THROW(engine::SqliteStore::open(save.path())) << "trial " << trial;
        EXPECT_TRUE(save.intact()) << "trial " << trial;
        for (const auto& [key, stored] : save.rows()) {
            EXPECT_TRUE(save.value(key).has_value())
                << "trial " << trial << ": " << key << " fails its check";
        }

        Saved now{save.intValue("player_model_money", 0), save.intValue("player_max_level_11_18_1", 1)};
        const int spent = coinsSpentSince(reports, reportLines, &reportLines);
        Saved expected = floor;
        if (const auto claim = lastClaim(run.out())) {
            expected.coins = std::max(expected.coins, claim->coins);
            expected.level = std::max(expected.level, claim->level);
        }
        const bool lost = now.coins < expected.coins - spent || now.level < expected.level;
        losses += lost ? 1 : 0;
        EXPECT_FALSE(lost) << "trial " << trial << " killed " << delay << " ms after output line " << line
                           << ": " << now.coins << " coins and level " << now.level << " saved, but "
                           << expected.coins << " coins (" << spent << " spent) and level " << expected.level
                           << " were saved before\n"
                           << run.out();
        if (code != 0 && (now.coins != floor.coins || now.level != floor.level)) {
            ++killsAfterASave;
        }
        floor = now;
    }
    const std::string figures =
        std::to_string(trials) + " trials (" + std::to_string(uncut) + " uncut, the last lasting " +
        std::to_string(span.count()) + " ms), " + std::to_string(kills) + " kills (" +
        std::to_string(killsAfterASave) + " after a save in the same run), " + std::to_string(finished) +
        " runs ended before their kill, losses: " + std::to_string(losses) + "; finally " +
        std::to_string(floor.coins) + " coins and level " + std::to_string(floor.level) + " saved";
    std::printf("crash trial: %s\n", figures.c_str());
    RecordProperty("figures", figures);
    EXPECT_GT(killsAfterASave, 0) << "no kill came after a save: " << figures;
}

} // namespace
