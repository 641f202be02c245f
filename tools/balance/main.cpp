// balance: plays many headless games of build/steelcover at once, each in its own process, and
// reports how the difficulty curve plays out - a sweep of one chapter over many seeds, or careers of
// fresh players over days - as a table, JSON and an SVG chart.
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. spawn() passes it on, so the games inherit the
// environment of this tool.
extern char** environ;

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Level numbers run on from chapter to chapter, so chapter 3 holds levels 11 to 15, and (level -
// 1) % 5 gives the place inside a chapter.
constexpr int kLevelsPerChapter = 5;
// The days that get a column in the career table and a key in won_by_day; those beyond --days are
// left out.
constexpr int kCareerDays[] = {1, 2, 3, 5, 7, 14};

// What the curve is tuned towards over days: the share of fresh players that should have won a
// chapter by a day (drawn on the career chart).
struct CareerTarget {
    int chapter;
    int day;
    double share;
};
// The first entry reads: by day 2, 80 % of the players should have won chapter 2.
constexpr CareerTarget kCareerTargets[] = {{2, 2, 0.8}, {5, 7, 0.7}};
// Raised in runAll(). main() reads it at the end to choose the exit code and whether the temporary
// folder is kept.
int g_failedGames = 0; // games that ended with an error or without a summary

// Filled by the command line, then completed in main() before any game starts: the seeds text
// becomes firstSeed and lastSeed, 0 jobs becomes the number of cores, and an empty game becomes
// the program beside this one. A chapter of 0 means that no sweep was asked for.
struct Options {
    int chapter = 0;
    std::string seeds = "1-20";
    uint64_t firstSeed = 1;
    uint64_t lastSeed = 20;
    std::string spend = "none";
    bool skipAds = false;
    std::string startFrom;
    bool career = false;
    int days = 7;
    bool compareNoUpgrades = false;
    int jobs = 0;
    std::string jsonFile;
    std::string chartFile;
    std::string game;
    std::string startTime = "2026-01-05T08:00";
};

// One game to play: its arguments and where its summary lands.
struct Job {
    uint64_t seed = 0;
    std::string series; // which set of runs it belongs to ("upgrades", "none")
    // Holds the arguments without the program's name, which spawn() puts in front.
    std::vector<std::string> args;
    fs::path summary;
    fs::path dataDir;
    // Stays null until runAll() has parsed the file, so it is to be read only when ok is set.
    json result;     // the summary, once read
    bool ok = false; // it wrote a summary (a run that stopped early writes one too, with its error)
    int exitCode = 0;
    std::string stopped; // why a run over visits stopped early (a battle that reached no end)
};

// On Linux this link points at the running program. Where it cannot be read, the working directory
// stands in; the error_code form keeps a failure from throwing.
fs::path selfDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

// Starts the game with an argument vector (no shell), its terminal output into a log file.
pid_t spawn(const std::string& game, const Job& job, const fs::path& log) {
    // posix_spawn wants writable char pointers, so the arguments are copied into strings owned
    // here. The pointers are taken only once the vector is complete, since growing it could move
    // the strings.
    std::vector<std::string> argv = {game};
    argv.insert(argv.end(), job.args.begin(), job.args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) {
        argp.push_back(a.data());
    }
    // The argument array has to end with a null pointer.
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order they were added: standard output must
    // already be the log when standard error is duplicated from it. Both then share one file
    // position and do not overwrite each other.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn takes the path as it is and does not search PATH. It returns an error number
    // instead of setting errno, and pid is set back to -1 because a failed call may leave it
    // undefined.
    if (posix_spawn(&pid, game.c_str(), &actions, nullptr, argp.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs every job, `jobs` at a time, with a progress line on the terminal.
void runAll(const Options& o, std::vector<Job>& all, const fs::path& temp, double& wallSeconds) {
    const auto start = std::chrono::steady_clock::now();
    // Maps a child's process id to its index in `all`, so a game that ends can be matched to its
    // job in whatever order the games finish.
    std::map<pid_t, size_t> running;
    size_t next = 0;
    size_t done = 0;
    int failed = 0;
    auto progress = [&] {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The carriage return redraws the same line, and standard error keeps it out of a report
        // that is piped elsewhere.
        std::fprintf(stderr, "\r%zu/%zu games played, %zu running, %d failed, %.0f s", done, all.size(),
                     running.size(), failed, s);
        std::fflush(stderr);
    };
    while (done < all.size()) {
        // Fills the free places before waiting. o.jobs must be at least 1, or no game would ever
        // start and the outer loop would not end.
        while (next < all.size() && static_cast<int>(running.size()) < o.jobs) {
            Job& j = all[next];
            const pid_t pid = spawn(o.game, j, temp / fmt::format("{}-{}.log", j.series, j.seed));
            if (pid < 0) {
                // 127 is what shells report for a command they could not run. The job still counts
                // as done, because the outer loop ends only when done reaches the number of jobs.
                j.exitCode = 127;
                ++done;
                ++failed;
                ++g_failedGames;
            } else {
                running[pid] = next;
            }
            ++next;
        }
        progress();
        // With nothing running after the fill loop, the last jobs all failed to start and done has
        // reached the total, so the outer loop ends. Waiting here would find no child.
        if (running.empty()) {
            continue;
        }
        int status = 0;
        // Blocks until any one child ends; its place is filled again on the next round.
        const pid_t pid = waitpid(-1, &status, 0);
        const auto it = running.find(pid);
        if (it == running.end()) {
            continue;
        }
        Job& j = all[it->second];
        running.erase(it);
        ++done;
        // A game killed by a signal gets 128 plus the signal's number, as in a shell: signal 9
        // gives 137.
        j.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The summary is looked for whatever the exit code was, because a run that stopped early
        // leaves one as well.
        std::ifstream in(j.summary);
        if (in) {
            try {
                // A file that is cut short or is not JSON throws here, before ok is set, so the
                // game counts as failed.
                j.result = json::parse(in);
                // A non-zero exit is accepted only when the summary explains it with an error;
                // careers() then counts the battles up to that point. A non-zero exit without that
                // key is a failed game.
                j.ok = j.exitCode == 0 || j.result.contains("error");
                j.stopped = j.result.value("error", std::string());
            } catch (const json::exception&) {
            }
        }
        if (!j.ok) {
            ++failed;
            ++g_failedGames;
        }
        std::error_code ec;
        // Removed as soon as its game has ended, so a long run does not pile up saves. The log and
        // the summary lie outside this folder and stay.
        fs::remove_all(j.dataDir, ec);
    }
    progress();
    std::fprintf(stderr, "\n");
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Wilson's 95 % interval of a share of `wins` in `n`.
std::pair<double, double> wilson(int wins, int n) {
    // Without games there is no share to estimate, and the divisions below would have 0 as
    // divisor.
    if (n == 0) {
        return {0, 0};
    }
    // The normal distribution's two-sided 95 % point.
    const double z = 1.96;
    const double p = static_cast<double>(wins) / n;
    const double d = 1 + z * z / n;
    // The centre is pulled from p towards one half, the more so the fewer games there are, so 0
    // wins or n wins still give an interval with some width. 10 wins in 20 give d = 1.192, a
    // centre of 0.5 and a half width of 0.201: 29.9 % to 70.1 %.
    const double centre = (p + z * z / (2.0 * n)) / d;
    // The leading 4.0 makes the whole product a double, so n * n is never worked out as an int
    // that could overflow.
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
    // At 0 or n wins one end lies right on the limit, and rounding could push it just past.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Takes a share from 0 to 1, not a percentage: 0.256 prints as 25.6 %.
std::string pct(double v) {
    return fmt::format("{:.1f} %", 100 * v);
}

// The arguments that sweeps and careers have in common; each caller appends its own. The start
// time is the same for the whole run, while the data folder and the summary belong to one game, so
// that games running side by side do not write to the same save.
std::vector<std::string> baseArgs(const Options& o, uint64_t seed, const fs::path& data,
                                  const fs::path& summary) {
    std::vector<std::string> a = {"--headless",   "--autoplay",    "--seed",     std::to_string(seed),
                                  "--start-time", o.startTime,     "--data-dir", data.string(),
                                  "--summary",    summary.string()};
    if (o.skipAds) {
        a.push_back("--skip-ads");
    }
    return a;
}

// The battles of a summary: a single battle's, or every chapter of a run over visits.
std::vector<json> battlesOf(const json& summary) {
    // The shape of the summary decides: without a "chapters" key the summary itself is the battle
    // and comes back as a list of one.
    if (summary.contains("chapters")) {
        return summary["chapters"].get<std::vector<json>>();
    }
    return {summary};
}

// Copies a saved game into a game's own folder and tells whether at least one file arrived. The
// -wal file is SQLite's write-ahead log: commits not yet moved into the main database are found
// only there, so it has to travel along. Files that do not exist are passed over.
bool copyStore(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    bool any = false;
    for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"}) {
        if (fs::exists(from / name)) {
            fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, ec);
            any = any || !ec;
        }
    }
    return any;
}

// ---- the sweep: one chapter, once per seed ----

json sweep(const Options& o, const fs::path& temp) {
    std::vector<Job> jobs;
    // Both ends of the range are played, so 1-20 makes 20 jobs.
    for (uint64_t s = o.firstSeed; s <= o.lastSeed; ++s) {
        Job j;
        j.seed = s;
        j.series = o.spend;
        j.dataDir = temp / fmt::format("data-{}", s);
        j.summary = temp / fmt::format("summary-{}.json", s);
        if (!o.startFrom.empty()) {
            // Has to happen before the game starts. Each game gets its own copy, so the save that
            // was named is not played on and all seeds begin from the same state.
            copyStore(o.startFrom, j.dataDir);
        }
        j.args = baseArgs(o, s, j.dataDir, j.summary);
        if (o.spend == "upgrades") {
            // From the home screen: the built-in player spends, then plays the highest open chapter.
            j.args.insert(j.args.end(), {"--chapters", "1", "--spend", "upgrades"});
        } else {
            j.args.insert(j.args.end(), {"--chapter", std::to_string(o.chapter)});
        }
        jobs.push_back(std::move(j));
    }
    double wall = 0;
    runAll(o, jobs, temp, wall);

    int n = 0;
    int wins = 0;
    int otherChapter = 0;
    double levelsCleared = 0;
    double coins = 0;
    double sim = 0;
    std::vector<int> deaths(kLevelsPerChapter, 0);
    std::map<std::string, int> killers;
    std::vector<uint64_t> failedSeeds;
    for (const Job& j : jobs) {
        if (!j.ok) {
            failedSeeds.push_back(j.seed);
            continue;
        }
        // One battle is asked for per job, so the first in the list is the one to count.
        const json b = battlesOf(j.result).at(0);
        // With --spend upgrades the game picks the chapter itself, and it may not be the one asked
        // for. Such games are counted apart and left out of n, the divisor of every mean below, so
        // the win rate speaks of this chapter alone.
        if (b.value("chapter", 0) != o.chapter) {
            ++otherChapter;
            continue;
        }
        ++n;
        wins += b.value("result", "") == "won";
        coins += b.value("coins_paid", 0);
        for (const json& l : b["levels"]) {
            sim += l.value("sim_seconds", 0.0);
            // Level 13 gives 12 % 5 = 2, the third level of its chapter.
            const int index = (l.value("level", 1) - 1) % kLevelsPerChapter;
            if (l.value("result", "") == "won") {
                levelsCleared += 1;
            } else if (l.value("result", "") == "lost") {
                ++deaths[index];
                // The killer is counted once per lost level; a level that names none goes under
                // "unknown".
                ++killers[l.value("killed_by", std::string("unknown"))];
            }
        }
    }
    const auto [low, high] = wilson(wins, n);
    // chart() reads these keys back, perhaps from a file saved by an earlier run, so a renamed key
    // has to change there too. The ratios fall back to 0 when n is 0: the JSON library writes NaN
    // as null, which could not be read back as a number.
    json r = {{"mode", "sweep"},
              {"chapter", o.chapter},
              {"seeds", o.seeds},
              {"spend", o.spend},
              {"skip_ads", o.skipAds},
              {"start_from", o.startFrom},
              {"games", n},
              {"wins", wins},
              {"win_rate", n ? static_cast<double>(wins) / n : 0.0},
              {"win_rate_95", {low, high}},
              {"levels_cleared_mean", n ? levelsCleared / n : 0.0},
              {"deaths_by_level", deaths},
              {"killed_by", killers},
              {"coins_paid_mean", n ? coins / n : 0.0},
              {"sim_seconds_total", sim},
              {"sim_seconds_mean", n ? sim / n : 0.0},
              {"wall_seconds", wall},
              {"failed_seeds", failedSeeds},
              {"played_another_chapter", otherChapter}};

    std::printf("chapter %d, seeds %s, spend %s%s%s\n", o.chapter, o.seeds.c_str(), o.spend.c_str(),
                o.skipAds ? ", no adverts" : "",
                o.startFrom.empty() ? ", fresh player" : ", from a saved game");
    std::printf("  won            %d of %d = %s  (95 %% interval %s - %s)\n", wins, n,
                pct(n ? double(wins) / n : 0).c_str(), pct(low).c_str(), pct(high).c_str());
    std::printf("  levels cleared %.2f of 5 on average\n", n ? levelsCleared / n : 0.0);
    std::printf("  deaths by level");
    for (int i = 0; i < kLevelsPerChapter; ++i) {
        // Turns the index back into the running level number: for chapter 3, 15 - 4 + 0 = 11 for
        // the first.
        std::printf("  %d: %d", o.chapter * 5 - 4 + i, deaths[i]);
    }
    std::printf("\n  killing hits   ");
    std::vector<std::pair<int, std::string>> byCount;
    for (const auto& [k, c] : killers) {
        byCount.push_back({c, k});
    }
    // The count stands first in the pair, and sorting through reverse iterators puts the largest
    // at the front. Equal counts come out in reverse order of name.
    std::sort(byCount.rbegin(), byCount.rend());
    for (const auto& [c, k] : byCount) {
        std::printf(" %s %d", k.c_str(), c);
    }
    std::printf("\n  coins paid     %.0f a battle on average\n", n ? coins / n : 0.0);
    std::printf("  time           %.0f s simulated (%.0f s a battle), %.1f s on the wall\n", sim,
                n ? sim / n : 0.0, wall);
    if (!failedSeeds.empty()) {
        std::printf("  failed seeds   %zu (their logs stay in the temporary folder)\n", failedSeeds.size());
    }
    if (otherChapter > 0) {
        std::printf("  %d seeds played another chapter from the home screen (the save's highest open one)\n",
                    otherChapter);
    }
    return r;
}

// ---- careers: a fresh player per seed, day after day ----

struct ChapterCareer {
    // When careers() returns, this holds one entry for each counted seed, in seed order.
    // battlesToWin is shorter, as it skips the seeds that never won the chapter.
    std::vector<int> wonOnDay;     // per seed: the day the chapter was first won (0: not yet)
    std::vector<int> battlesToWin; // per seed that won it: the battles of it played, the win included
    int firstTries = 0;            // seeds that played it
    int firstTryWins = 0;          // ... and won it the first time
    int battles = 0;
    int wins = 0;
    std::vector<int> deaths = std::vector<int>(kLevelsPerChapter, 0); // every battle's death, by level
};

// Folds the games of one series into figures per chapter. seedsPlayed comes back as the number of
// games that could be counted, and it is the divisor for the shares by day. Reasons for stopping
// early are printed from here, ahead of the table.
std::map<int, ChapterCareer> careers(const Options& o, const std::vector<Job>& jobs, size_t& seedsPlayed) {
    std::map<int, ChapterCareer> by;
    seedsPlayed = 0;
    std::map<std::string, int> stops;
    for (const Job& j : jobs) {
        if (!j.stopped.empty()) {
            // Drops everything up to the first ": ", so that messages differing only in what
            // stands before it are counted together; a message without one is kept whole.
            ++stops[j.stopped.substr(j.stopped.find(": ") == std::string::npos ? 0
                                                                               : j.stopped.find(": ") + 2)];
        }
        // A career that stopped early still has ok set, so it passes this check and its battles
        // are counted.
        if (!j.ok) {
            continue;
        }
        ++seedsPlayed;
        // The day of each battle, from the visits' chapter counts.
        std::vector<int> dayOf;
        // A visit gives its day and how many chapters were played in it, and battles are matched
        // to days by position. Visits of 3 chapters on day 1 and 2 on day 2 give 1, 1, 1, 2, 2, so
        // the battle at index 3 falls on day 2.
        for (const json& v : j.result["visits"]) {
            for (int c = 0; c < v.value("chapters", 0); ++c) {
                dayOf.push_back(v.value("day", 1));
            }
        }
        // These two start empty for every seed, while `by` gathers over all of them.
        std::map<int, int> tries;
        std::map<int, int> wonDay;
        const std::vector<json> battles = battlesOf(j.result);
        for (size_t i = 0; i < battles.size(); ++i) {
            const int k = battles[i].value("chapter", 0);
            const bool won = battles[i].value("result", "") == "won";
            // Creates the chapter's entry the first time a seed plays it. Battles, wins and deaths
            // include replays of a chapter already won; the figures after the check below do not.
            ChapterCareer& c = by[k];
            ++c.battles;
            c.wins += won;
            for (const json& l : battles[i]["levels"]) {
                if (l.value("result", "") == "lost") {
                    ++c.deaths[(l.value("level", 1) - 1) % kLevelsPerChapter];
                }
            }
            // The first win settles the day and the number of tries, so later battles of the
            // chapter must not change them.
            if (wonDay.count(k)) {
                continue;
            }
            // Counts this battle before comparing, so the value is 1 on the seed's first battle of
            // the chapter.
            if (++tries[k] == 1) {
                ++c.firstTries;
                c.firstTryWins += won;
            }
            if (won) {
                // If the visits account for fewer battles than were played, the win is put on the
                // last day of the run.
                wonDay[k] = i < dayOf.size() ? dayOf[i] : o.days;
                c.battlesToWin.push_back(tries[k]);
            }
        }
        // Goes over every chapter met so far, not just this seed's, and adds exactly one entry to
        // each, which keeps the lists aligned by seed. 0 stands for a chapter not won.
        for (auto& [k, c] : by) {
            c.wonOnDay.push_back(wonDay.count(k) ? wonDay[k] : 0);
        }
    }
    for (const auto& [why, count] : stops) {
        std::printf("  %d careers stopped early, counted up to there: %s\n", count, why.c_str());
    }
    // A chapter first met by a later seed: the seeds before it had not won it either.
    for (auto& [k, c] : by) {
        // If the third of five seeds was the first to meet a chapter, its list has three entries
        // and gets two zeros in front. Without them the entries would no longer line up with the
        // seeds.
        while (c.wonOnDay.size() < seedsPlayed) {
            c.wonOnDay.insert(c.wonOnDay.begin(), 0);
        }
    }
    return by;
}

// The share is cumulative and measured against all counted seeds, including those that never
// reached the chapter. Win days 1, 0, 3, 2 with four seeds give 2 / 4 = 0.5 by day 2, since 0
// means not won.
double shareByDay(const ChapterCareer& c, int day, size_t seeds) {
    const auto n =
        std::count_if(c.wonOnDay.begin(), c.wonOnDay.end(), [&](int d) { return d > 0 && d <= day; });
    return seeds ? static_cast<double>(n) / seeds : 0.0;
}

// Takes a copy because it sorts. An even count averages the middle two, so 4, 1, 3, 2 gives 2.5;
// an empty list gives 0.
double median(std::vector<int> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// The chapters come out in ascending order because the map is sorted by number.
json careerJson(const Options& o, const std::map<int, ChapterCareer>& by, size_t seeds) {
    json chapters = json::array();
    for (const auto& [k, c] : by) {
        json byDay = json::object();
        for (int d : kCareerDays) {
            if (d <= o.days) {
                byDay[std::to_string(d)] = shareByDay(c, d, seeds);
            }
        }
        json daily = json::array();
        // Holds one share for each day of the run, with day 1 at index 0. The chart draws its
        // lines from this list, not from the few chosen days above.
        for (int d = 1; d <= o.days; ++d) {
            daily.push_back(shareByDay(c, d, seeds));
        }
        chapters.push_back(
            {{"chapter", k},
             {"won_by_day", byDay},
             {"won_by_each_day", daily},
             {"battles_to_win_median", median(c.battlesToWin)},
             {"battles_to_win", c.battlesToWin},
             {"first_try_win_rate", c.firstTries ? double(c.firstTryWins) / c.firstTries : 0.0},
             {"first_tries", c.firstTries},
             {"battle_win_rate", c.battles ? double(c.wins) / c.battles : 0.0},
             {"deaths_by_level", c.deaths},
             {"battles", c.battles}});
    }
    return chapters;
}

// Prints the figures that careerJson() stores. `seeds` is the number of players that could be
// counted, which is lower than the range asked for when games failed.
void printCareer(const Options& o, const std::string& title, const std::map<int, ChapterCareer>& by,
                 size_t seeds) {
    std::printf("%s: %zu fresh players (seeds %s), %d days, %s\n", title.c_str(), seeds, o.seeds.c_str(),
                o.days, o.skipAds ? "no adverts" : "adverts watched");
    std::printf("  chapter");
    for (int d : kCareerDays) {
        if (d <= o.days) {
            // This cell takes two spaces and nine characters, the same as the "  %9s" of the rows
            // below; the two widths have to change together.
            std::printf("  by day %-2d", d);
        }
    }
    std::printf("  battles to win (median)  first try won  battles won  deaths by level\n");
    for (const auto& [k, c] : by) {
        std::printf("  %7d", k);
        for (int d : kCareerDays) {
            if (d <= o.days) {
                std::printf("  %9s", pct(shareByDay(c, d, seeds)).c_str());
            }
        }
        std::printf("  %23.1f  %13s  %11s ", median(c.battlesToWin),
                    pct(c.firstTries ? double(c.firstTryWins) / c.firstTries : 0).c_str(),
                    pct(c.battles ? double(c.wins) / c.battles : 0).c_str());
        for (int d : c.deaths) {
            std::printf(" %4d", d);
        }
        std::printf("\n");
    }
}

json career(const Options& o, const fs::path& temp) {
    // The name of a series is the value given to --spend, part of the file names, and the key of
    // its results in the JSON.
    std::vector<std::string> series = {o.spend};
    // When the players buy nothing anyway, the comparison would repeat the same games under the
    // same file names.
    if (o.compareNoUpgrades && o.spend != "none") {
        series.push_back("none");
    }
    std::vector<Job> jobs;
    for (const std::string& spend : series) {
        for (uint64_t s = o.firstSeed; s <= o.lastSeed; ++s) {
            Job j;
            j.seed = s;
            j.series = spend;
            // A seed is played once in each series, so the name needs both parts to keep the two
            // games apart.
            j.dataDir = temp / fmt::format("data-{}-{}", spend, s);
            j.summary = temp / fmt::format("summary-{}-{}.json", spend, s);
            j.args = baseArgs(o, s, j.dataDir, j.summary);
            // The number of chapters is set so high that the days, not the chapters, are meant to
            // end the run.
            j.args.insert(j.args.end(),
                          {"--chapters", "10000", "--days", std::to_string(o.days), "--spend", spend});
            jobs.push_back(std::move(j));
        }
    }
    double wall = 0;
    // Both series go into one call and share the places for running games, so the wall time covers
    // them together.
    runAll(o, jobs, temp, wall);
    json r = {{"mode", "career"},
              {"seeds", o.seeds},
              {"days", o.days},
              {"skip_ads", o.skipAds},
              {"wall_seconds", wall}};
    for (const std::string& spend : series) {
        // Splits the finished games by series again, so that each one gets its own number of
        // players as divisor.
        std::vector<Job> mine;
        for (const Job& j : jobs) {
            if (j.series == spend) {
                mine.push_back(j);
            }
        }
        size_t seeds = 0;
        const auto by = careers(o, mine, seeds);
        printCareer(o, spend == "upgrades" ? "career, spending on upgrades" : "career, no upgrades bought",
                    by, seeds);
        r[spend] = {{"players", seeds}, {"chapters", careerJson(o, by, seeds)}};
    }
    std::printf("  %.1f s on the wall\n", wall);
    return r;
}

// ---- the chart ----

const char* kColours[] = {"#ff7a1a", "#2ec4b6", "#e63946", "#8ecae6",
                          "#ffb703", "#90be6d", "#b388eb", "#f4a261"};

// y is the baseline of the text, not its top, and anchor says whether x marks its start, middle or
// end.
std::string svgText(double x, double y, const std::string& text, int size = 16, const char* anchor = "start",
                    const char* colour = "#e8ecf1") {
    return fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"{}\" fill=\"{}\" text-anchor=\"{}\">{}</text>\n", x, y,
        size, colour, anchor, text);
}

// A panel's frame with a 0-100 % axis; returns the y of a share.
struct Panel {
    // SVG's y grows downwards, so a share is taken off the bottom edge. With y = 70 and h = 420, 0
    // lands on 490, 0.5 on 280 and 1 on 70.
    double x, y, w, h;
    double yOf(double share) const { return y + h - share * h; }
};

// Draws five lines, from 0 to 100 % in steps of 25. The labels and the title lie outside the
// rectangle, so the caller has to leave room on its left, above it and about 44 units below.
std::string axes(const Panel& p, const std::string& title, const std::string& xLabel) {
    std::string s =
        fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#1c2633\" rx=\"8\"/>\n", p.x,
                    p.y, p.w, p.h);
    for (int i = 0; i <= 4; ++i) {
        const double y = p.yOf(i / 4.0);
        s += fmt::format("<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#34445a\"/>\n", p.x,
                         y, p.x + p.w, y);
        s += svgText(p.x - 8, y + 5, fmt::format("{} %", i * 25), 14, "end", "#9fb0c3");
    }
    s += svgText(p.x, p.y - 14, title, 20, "start");
    s += svgText(p.x + p.w / 2, p.y + p.h + 44, xLabel, 15, "middle", "#9fb0c3");
    return s;
}

// Works from the JSON alone, so a run just played and one read back by --redraw are drawn by the
// same code.
std::string chart(const json& r) {
    const int width = 960;
    const int height = 620;
    std::string s =
        fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
                    "font-family=\"DejaVu Sans, sans-serif\">\n<rect width=\"100%\" height=\"100%\" "
                    "fill=\"#0f1620\"/>\n",
                    width, height);
    if (r["mode"] == "sweep") {
        // One scale for both: the share of seeds that won the chapter (the line) and the share that
        // died at each level (the bars), so the bars add up to what the line leaves.
        const Panel p{90, 70, 820, 420};
        // At least 1, as it divides the bar heights and a sweep may have no countable game.
        const int games = std::max(1, r["games"].get<int>());
        s += axes(p,
                  fmt::format("Chapter {}: won by {} of {} seeds (spend {}{})", r["chapter"].get<int>(),
                              r["wins"].get<int>(), r["games"].get<int>(), r["spend"].get<std::string>(),
                              r["skip_ads"].get<bool>() ? ", no adverts" : ", adverts watched"),
                  "level: the bars are the seeds that died there");
        const auto deaths = r["deaths_by_level"].get<std::vector<int>>();
        // One slot more than there are bars leaves a margin at both ends. Five bars in a width of
        // 820 are 136.7 apart, each centred on its slot's edge; the 30 taken off below is half a
        // bar's width.
        const double slot = p.w / (deaths.size() + 1);
        const int firstLevel = (r["chapter"].get<int>() - 1) * kLevelsPerChapter + 1;
        for (size_t i = 0; i < deaths.size(); ++i) {
            // 5 deaths in 20 games take a quarter of the panel's height, 105 of 420.
            const double h = p.h * deaths[i] / games;
            const double x = p.x + slot * (i + 1) - 30;
            s += fmt::format(
                "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"60\" height=\"{:.1f}\" fill=\"#e63946\"/>\n", x,
                p.y + p.h - h, h);
            // The count above its bar, or inside a bar that reaches the top.
            const double countY = h > p.h - 24 ? p.y + p.h - h + 20 : p.y + p.h - h - 6;
            s += svgText(x + 30, countY, std::to_string(deaths[i]), 14, "middle");
            s += svgText(x + 30, p.y + p.h + 20, fmt::format("level {}", firstLevel + static_cast<int>(i)),
                         14, "middle", "#9fb0c3");
        }
        const double rate = r["win_rate"].get<double>();
        const auto ci = r["win_rate_95"].get<std::vector<double>>();
        // The band of the 95 % interval. It starts at the upper bound, which has the smaller y,
        // and is drawn half see-through over the bars so they stay visible.
        s += fmt::format("<rect x=\"{}\" y=\"{:.1f}\" width=\"{}\" height=\"{:.1f}\" fill=\"#ff7a1a\" "
                         "opacity=\"0.25\"/>\n",
                         p.x, p.yOf(ci[1]), p.w, p.yOf(ci[0]) - p.yOf(ci[1]));
        s += fmt::format("<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"#ff7a1a\" "
                         "stroke-width=\"3\"/>\n",
                         p.x, p.yOf(rate), p.x + p.w, p.yOf(rate));
        // The figure goes under the chart, clear of the bars and their counts.
        s += fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#ff7a1a\" "
                         "stroke-width=\"3\"/>\n",
                         p.x, p.y + p.h + 75, p.x + 24, p.y + p.h + 75);
        s += svgText(
            p.x + 32, p.y + p.h + 80,
            fmt::format("won {} of the seeds (95 % interval {} - {})", pct(rate), pct(ci[0]), pct(ci[1])), 15,
            "start", "#ff7a1a");
        // The robots that dealt the killing hits, most first.
        std::vector<std::pair<int, std::string>> byCount;
        // The JSON object is sorted by name, so the pairs are turned round to sort by count.
        for (const auto& [k, c] : r["killed_by"].items()) {
            byCount.push_back({c.get<int>(), k});
        }
        std::sort(byCount.rbegin(), byCount.rend());
        std::string killers;
        // Six names at most, to keep the line within the picture.
        for (size_t i = 0; i < byCount.size() && i < 6; ++i) {
            killers += fmt::format("{}{} {}", i ? ", " : "", byCount[i].second, byCount[i].first);
        }
        s += svgText(p.x, p.y + p.h + 108,
                     "Killing hits: " + (killers.empty() ? std::string("none") : killers), 15, "start",
                     "#e8ecf1");
    } else {
        // Left: battles won per chapter, with and without upgrades. Right: chapters won by day.
        const Panel left{80, 70, 360, 420};
        // The panel ends at 920 of 960, which leaves 40 units for the chapter labels at the ends
        // of the lines.
        const Panel right{540, 70, 380, 420};
        s += axes(left, "Battles won per chapter", "chapter");
        s += axes(right, "Players who have won each chapter", "day");
        int legendY = 560;
        // Counts the series actually drawn. The first gets the orange bars, the chapter numbers
        // and the whole right panel; a second one adds only its bars and its legend line.
        int series = 0;
        // The order decides which series comes first: upgrades when present, otherwise the one
        // without them.
        for (const char* spend : {"upgrades", "none"}) {
            if (!r.contains(spend)) {
                continue;
            }
            const json& chapters = r[spend]["chapters"];
            const size_t n = chapters.size();
            // At least 1, so that a series without chapters does not divide by zero.
            const double slot = left.w / std::max<size_t>(n, 1);
            const double bar = slot / 2.5;
            for (size_t i = 0; i < n; ++i) {
                const double v = chapters[i]["battle_win_rate"].get<double>();
                // The two series stand either side of the slot's middle. With 4 chapters a slot is
                // 90 and a bar 36 wide, so the first chapter's bars begin at 89 and 125; each is
                // drawn 2 narrower to leave a gap.
                const double x = left.x + slot * i + slot / 2 - bar + series * bar;
                s += fmt::format(
                    "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"{}\"/>\n", x,
                    left.yOf(v), bar - 2, left.h * v, series == 0 ? "#ff7a1a" : "#8ecae6");
                if (series == 0) {
                    s += svgText(left.x + slot * i + slot / 2, left.y + left.h + 20,
                                 std::to_string(chapters[i]["chapter"].get<int>()), 14, "middle", "#9fb0c3");
                }
            }
            s += fmt::format("<rect x=\"80\" y=\"{}\" width=\"16\" height=\"16\" fill=\"{}\"/>\n",
                             legendY - 13, series == 0 ? "#ff7a1a" : "#8ecae6");
            s +=
                svgText(104, legendY,
                        std::string(spend) == "upgrades" ? "spending on upgrades" : "no upgrades bought", 15);
            legendY += 24;
            if (series == 0) {
                const int days = r["days"].get<int>();
                // The end labels, nudged apart where the lines end together.
                std::vector<std::pair<double, size_t>> labels;
                // Eight is the number of entries in kColours. The label, the line and the ring of
                // a chapter all use the same index into it, which is what makes their colours
                // match.
                for (size_t i = 0; i < n && i < 8; ++i) {
                    labels.push_back(
                        {right.yOf(chapters[i]["won_by_each_day"].get<std::vector<double>>().back()) + 5, i});
                }
                std::sort(labels.begin(), labels.end());
                // Relies on the labels being sorted from top to bottom: each is pushed to at least
                // 15 below the one before, so 100, 103, 140 becomes 100, 115, 140.
                for (size_t l = 1; l < labels.size(); ++l) {
                    labels[l].first = std::max(labels[l].first, labels[l - 1].first + 15);
                }
                for (const auto& [y, i] : labels) {
                    s += svgText(right.x + right.w + 6, y,
                                 fmt::format("ch {}", chapters[i]["chapter"].get<int>()), 13, "start",
                                 kColours[i]);
                }
                for (size_t i = 0; i < n && i < 8; ++i) {
                    const auto daily = chapters[i]["won_by_each_day"].get<std::vector<double>>();
                    std::string points;
                    for (size_t d = 0; d < daily.size(); ++d) {
                        // Each day has a column of equal width and its point sits in the middle:
                        // with 7 days, day 1 lies at 540 + 380 * 0.5 / 7 = 567.1. The rings and
                        // the day numbers use d - 0.5 because they count days from 1, not 0.
                        const double x = right.x + right.w * (d + 0.5) / days;
                        points += fmt::format("{:.1f},{:.1f} ", x, right.yOf(daily[d]));
                    }
                    s += fmt::format(
                        "<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"3\"/>\n", points,
                        kColours[i]);
                }
                // The curve's targets: a ring where a chapter's line should pass at or above.
                for (const CareerTarget& t : kCareerTargets) {
                    for (size_t i = 0; i < n && i < 8; ++i) {
                        // A target is drawn only when its chapter was played and its day lies
                        // within the run.
                        if (chapters[i]["chapter"].get<int>() == t.chapter && t.day <= days) {
                            const double x = right.x + right.w * (t.day - 0.5) / days;
                            s += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"7\" fill=\"none\" "
                                             "stroke=\"{}\" stroke-width=\"2\" stroke-dasharray=\"3 2\"/>\n",
                                             x, right.yOf(t.share), kColours[i]);
                            // The label on the ring's inner side, so it stays in the panel.
                            const bool late = t.day * 2 > days;
                            // In a run of 7 days, a target on day 2 has its label to the right of
                            // the ring, and one on day 7 has it to the left, ending at the ring.
                            s += svgText(late ? x - 10 : x + 10, right.yOf(t.share) + 20,
                                         fmt::format("target ch {}: {}", t.chapter, pct(t.share)), 12,
                                         late ? "end" : "start", kColours[i]);
                        }
                    }
                }
                for (int d = 1; d <= days; ++d) {
                    s += svgText(right.x + right.w * (d - 0.5) / days, right.y + right.h + 20,
                                 std::to_string(d), 14, "middle", "#9fb0c3");
                }
            }
            ++series;
        }
    }
    s += "</svg>\n";
    return s;
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first writes out what is still buffered, so a full disk shows in the check below
    // just as a file that could not be opened does.
    out.close();
    if (!out) {
        std::fprintf(stderr, "balance: cannot write %s; check that its folder exists and is writable\n",
                     path.c_str());
        return false;
    }
    return true;
}

// "7" gives 7 to 7 and "3-9" gives 3 to 9; "9-3", "5-" and "1-2x" give nothing. stoull throws on a
// part without a number or one too large, and the catch turns that into the same empty result.
std::optional<std::pair<uint64_t, uint64_t>> parseSeeds(const std::string& text) {
    const size_t dash = text.find('-');
    try {
        size_t used = 0;
        if (dash == std::string::npos) {
            const uint64_t one = std::stoull(text, &used);
            // `used` is how many characters the number took. "12x" stops after 2 of 3, so trailing
            // text is refused.
            return used == text.size() ? std::optional(std::pair{one, one}) : std::nullopt;
        }
        const std::string a = text.substr(0, dash);
        const std::string b = text.substr(dash + 1);
        size_t usedB = 0;
        const uint64_t first = std::stoull(a, &used);
        const uint64_t last = std::stoull(b, &usedB);
        // stoull also takes leading blanks and signs, and would turn "-5" into a huge number, so
        // both parts must begin with a digit. An empty part has already thrown by now, so a[0] and
        // b[0] exist.
        if (used != a.size() || usedB != b.size() || last < first || !std::isdigit(a[0]) ||
            !std::isdigit(b[0])) {
            return std::nullopt;
        }
        return std::pair{first, last};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Reads the options, serves --redraw without playing, then checks and completes the rest, plays,
// and writes the files. Everything that can be refused is refused before the temporary folder is
// made.
int main(int argc, char** argv) {
    CLI::App app{
        "balance - plays many headless games of Steel Cover at once and reports the difficulty curve.\n"
        "  sweep:  balance --chapter K --seeds A-B [--spend none|upgrades] [--skip-ads] [--start-from DIR]\n"
        "  career: balance --career --days D --seeds A-B [--skip-ads] [--compare-no-upgrades]"};
    Options o;
    app.add_option("--chapter", o.chapter, "Sweep: the chapter played once per seed")
        ->check(CLI::Range(1, 20));
    app.add_option("--seeds", o.seeds, "The seeds, A-B (both included) or one number (default 1-20)");
    app.add_option(
           "--spend", o.spend,
           "Sweep: none (play the chapter straight away, default) or upgrades (the built-in player spends "
           "its coins on the home screen first, then plays the save's highest open chapter); career: what "
           "the players do with their coins (default upgrades)")
        ->check(CLI::IsMember({"none", "upgrades"}));
    app.add_flag("--skip-ads", o.skipAds, "The built-in player watches no adverts");
    app.add_option(
           "--start-from", o.startFrom,
           "Sweep: start every game from the saved game in this data folder (default: a fresh player)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--career", o.career,
                 "Careers: a fresh player per seed plays day after day, as a person would");
    app.add_option("--days", o.days, "Career: the days played (default 7)")->check(CLI::Range(1, 60));
    app.add_flag("--compare-no-upgrades", o.compareNoUpgrades,
                 "Career: also play every seed without buying upgrades, for the chart's comparison");
    app.add_option("--jobs", o.jobs, "Games played at once (default: all cores)")->check(CLI::Range(1, 512));
    app.add_option("--json", o.jsonFile, "Write the results as JSON to FILE");
    app.add_option("--chart", o.chartFile, "Draw the results as an SVG chart into FILE");
    app.add_option("--game", o.game, "The game's program (default: steelcover beside this tool)");
    app.add_option("--start-time", o.startTime, "The phone's clock at the first start, YYYY-MM-DDTHH:MM");
    std::string redraw;
    app.add_option("--redraw", redraw,
                   "Draw the --chart of a run kept with --json in FILE, without playing again")
        ->check(CLI::ExistingFile);
    // The value of o.spend cannot tell a given "none" from the default, and a career treats the
    // two differently. The callback runs after the options have been parsed.
    bool spendGiven = false;
    app.callback([&] { spendGiven = app.count("--spend") > 0; });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as a ParseError. exit() prints the text and returns 0
        // for it; all other codes become 1.
        return app.exit(e) == 0 ? 0 : 1;
    }
    // Comes before the checks on seeds, mode and game, since a redraw needs none of them.
    if (!redraw.empty()) {
        if (o.chartFile.empty()) {
            std::fprintf(stderr, "balance: --redraw needs --chart FILE to draw into\n");
            return 1;
        }
        std::ifstream in(redraw);
        try {
            // The try covers the drawing as well as the parsing, because valid JSON with values of
            // another type throws only when chart() reads them.
            return writeText(o.chartFile, chart(json::parse(in))) ? 0 : 1;
        } catch (const json::exception& e) {
            std::fprintf(stderr,
                         "balance: %s is not the JSON of a balance run (%s); make it again with --json\n",
                         redraw.c_str(), e.what());
            return 1;
        }
    }
    const auto seeds = parseSeeds(o.seeds);
    if (!seeds) {
        std::fprintf(stderr,
                     "balance: --seeds takes A-B (whole numbers, A <= B) or one number; \"%s\" is not that\n",
                     o.seeds.c_str());
        return 1;
    }
    o.firstSeed = seeds->first;
    o.lastSeed = seeds->second;
    // True when both were given and also when neither was, so exactly one mode gets past this
    // point.
    if (o.career == (o.chapter > 0)) {
        std::fprintf(stderr, "balance: choose a sweep (--chapter K) or --career\n");
        return 1;
    }
    if (o.career && !spendGiven) {
        o.spend = "upgrades";
    }
    // hardware_concurrency() may return 0 when it does not know; runAll() needs at least 1.
    if (o.jobs == 0) {
        o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    if (o.game.empty()) {
        o.game = (selfDir() / "steelcover").string();
    }
    // Tested once up front, so a missing program gives one clear message instead of a failure for
    // every seed.
    if (access(o.game.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "balance: cannot run the game %s; build it or name it with --game\n",
                     o.game.c_str());
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "steelcover-balance-XXXXXX").string();
    // mkdtemp() replaces the six X's in the string itself, so the real path can be taken from
    // pattern only after this call. Each run gets a folder of its own.
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "balance: cannot make a temporary folder; check TMPDIR\n");
        return 1;
    }
    const fs::path temp = pattern;
    const json r = o.career ? career(o, temp) : sweep(o, temp);
    bool ok = true;
    if (!o.jsonFile.empty()) {
        ok = writeText(o.jsonFile, r.dump(2) + "\n") && ok;
    }
    if (!o.chartFile.empty()) {
        // The write stands before `&& ok`, so the chart is still drawn when the JSON could not be
        // written, and the earlier failure is kept.
        ok = writeText(o.chartFile, chart(r)) && ok;
    }
    // The logs of failed games stay for a look; the folder goes when every game played through.
    if (g_failedGames > 0) {
        std::fprintf(stderr, "balance: %d games failed; their logs are in %s\n", g_failedGames, temp.c_str());
    } else {
        std::error_code ec;
        fs::remove_all(temp, ec);
    }
    // A career that stopped early but wrote its error does not count as a failed game, so it does
    // not by itself change the exit code.
    return ok && g_failedGames == 0 ? 0 : 1;
}
