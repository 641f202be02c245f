#include "game/app/GameRun.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/DataFolder.h"
#include "game/app/BattleRun.h"
#include "game/app/BuildVersion.h"
#include "game/app/HomeLoopRun.h"
#include "game/app/ProcessState.h"
#include "game/app/Replay.h"
#include "game/app/SceneSetup.h"
#include "game/app/VisitRun.h"
#include "game/app/WindowedRun.h"
#include "game/autopilot/BattlePilot.h"
#include "game/autopilot/ScreenPilot.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/data/LevelProgress.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/GameApp.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/SdkMode.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace game {

namespace {

constexpr int kExitError = 1;
// The longest run of chapters from the home screen one start plays.
constexpr int kMostChapters = 10000;
// Visits evenly spread over ten hours of a day: more than this would be minutes apart.
constexpr int kVisitsPerDayAtMost = 24;
// A screenshot run of at least this many frames reports its progress.
constexpr int kProgressFrames = 600;

int fail(const std::string& message) {
    std::fprintf(stderr, "steelcover: %s\n", message.c_str());
    return kExitError;
}

// Writes the summary whole, or says why not: a folder that is missing, a full disk (seen only when
// the file is closed), a path that is a folder.
bool writeSummary(const std::string& path, const std::string& json, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out << json << '\n';
        out.close();
    }
    if (!out) {
        error = "cannot write the summary to " + path + "; check that its folder exists and is writable";
        return false;
    }
    return true;
}

// Whether the summary file can be written at all, before a run spends its time; the file is made
// when missing and otherwise left as it is until the summary replaces it.
bool summaryWritable(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot write the summary to " + path + ": it is a folder; give a file name";
        return false;
    }
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    if (!probe) {
        error = "cannot write the summary to " + path + "; check that its folder exists and is writable";
        return false;
    }
    return true;
}

// The levels the game has: the rows of the table Level_LevelID from level 1 on, without a gap. Later
// levels are drawn at random from the designed ones and are no place to start a battle at.
int designedLevels() {
    const engine::Resources resources(engine::defaultResourceRoots());
    LocalModelManager tables(resources);
    const Level_LevelIDModel& levels = tables.GetLevel_LevelIDModelInstance();
    int count = 0;
    while (levels.GetElementById(count + 1)) {
        ++count;
    }
    return count;
}

// Why the battle asked for on the command line cannot be played; empty when it can.
std::string outOfBounds(const GameOptions& o) {
    if (o.level <= 0 && o.chapter <= 0) {
        return {};
    }
    const int levels = designedLevels();
    if (levels < LevelProgress::kLevelsPerChapter) {
        return "the table Level_LevelID has " + std::to_string(levels) +
               " levels; restore Base/ExcelData/Level_LevelID.bytes in the game's resources";
    }
    const int chapters = levels / LevelProgress::kLevelsPerChapter;
    if (o.level > levels) {
        return "--level " + std::to_string(o.level) + " is past the last level: the game has levels 1 to " +
               std::to_string(levels) + " (the table Level_LevelID)";
    }
    if (o.chapter > chapters) {
        return "--chapter " + std::to_string(o.chapter) +
               " is past the last chapter: the game has chapters 1 to " + std::to_string(chapters) +
               " (levels 1 to " + std::to_string(chapters * LevelProgress::kLevelsPerChapter) + ")";
    }
    return {};
}

int runBattle(engine::Runtime& runtime, const GameOptions& o, bool replaying) {
    BattleRunSettings settings;
    settings.autoplay = o.autoplay || replaying;
    settings.replaying = replaying;
    settings.watchAdverts = o.watchAdverts;
    settings.maxFrames = o.frames;
    if (o.chapter > 0) {
        settings.firstLevel = ChapterFirstLevel(o.chapter);
        settings.levelCount = 5;
    } else {
        settings.firstLevel = o.level;
        settings.levelCount = 1;
    }
    BattleReport report = PlayBattle(runtime, settings, [](const LevelReport& l) {
        std::printf("%s\n", LevelLine(l).c_str());
        std::fflush(stdout);
    });
    report.chapter = o.chapter;
    std::printf("%s\n", ClosingLine(report).c_str());
    if (!o.summaryFile.empty()) {
        std::string error;
        if (!writeSummary(o.summaryFile, report.ToJson(), error)) {
            return fail(error);
        }
    }
    // Frames asked for on the command line are a chosen end, not a failure.
    if (!report.reachedEnd() && !(o.frames > 0 && report.levels.size() > 0)) {
        return fail("the battle did not reach its end: " + report.error);
    }
    return 0;
}

engine::RuntimeOptions runtimeOptions(const GameOptions& o, bool headless) {
    engine::RuntimeOptions options;
    options.headless = headless;
    options.seed = o.seed;
    options.dataDir = o.dataDir.empty() ? engine::defaultDataFolder() : std::filesystem::path(o.dataDir);
    return options;
}

// Where a headless run's phone clock starts, in UTC, with the machine's zone offset.
struct SimulatedStart {
    engine::SystemTime utc;
    std::chrono::seconds offset;
};

SimulatedStart simulatedStart(const GameOptions& o) {
    const std::chrono::seconds offset = engine::SystemClock::localOffset();
    if (o.startTime.empty()) {
        // A recorded run starts on a whole second, which its replay file states exactly.
        const auto now = std::chrono::system_clock::now();
        return {o.recordFile.empty() ? now : std::chrono::floor<std::chrono::seconds>(now), offset};
    }
    return {*ParseStartTime(o.startTime) - offset, offset};
}

SimulatedStart replayStart(const ReplayFile& r) {
    return {engine::SystemTime(std::chrono::seconds(r.clockUtcSeconds)),
            std::chrono::seconds(r.clockOffsetSeconds)};
}

// A temporary data folder of a replay: made empty, removed with everything in it at the end.
class ReplayFolder {
public:
    ReplayFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "steelcover-replay-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~ReplayFolder() {
        std::error_code ec;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ec);
        }
    }
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The game in its window: the home screen, or the battle asked for, with the autopilot at the
// finger and the screens when asked until the battle's results are collected and home is back. A picture run
// (--screenshot) is silent and draws at phone size on SDL's offscreen driver.
WindowedRunResult runWindowed(const GameOptions& o, std::string& error, const ReplayFile* replay = nullptr) {
    const bool picture = !o.screenshot.empty();
    engine::Runtime runtime(runtimeOptions(o, picture));
    if (replay) {
        const SimulatedStart start = replayStart(*replay);
        runtime.device().setClock(std::make_unique<engine::SimulatedClock>(start.utc, start.offset));
        runtime.input().startReplay(replay->events);
    }
    BattlePilot battle;
    ScreenPilot screens;
    bool piloting = o.autoplay && !replay;
    WindowedRunOptions w;
    if (piloting) {
        w.beforeFrame = [&] {
            if (!piloting) {
                return;
            }
            const ScreenPilot::Result screen = screens.Act(runtime.input());
            if (screen == ScreenPilot::Result::BattleOver) {
                // Home again after the results; the finger is the person's again.
                battle.Release(runtime.input());
                piloting = false;
            } else if (screen == ScreenPilot::Result::Clear) {
                battle.Act(runtime.scene(), runtime.input());
            } else {
                battle.Release(runtime.input());
            }
        };
    }
    w.frames = o.frames;
    w.screenshot = o.screenshot;
    w.fixedFrames = replay != nullptr; // the recorded run's frames were all 1/60 s
    if (picture && o.frames >= kProgressFrames) {
        std::printf("Steel Cover: running %d frames for the picture %s; only the last is drawn.\n", o.frames,
                    o.screenshot.c_str());
        std::fflush(stdout);
        w.progress = [](int done, int total) {
            // A line at each quarter, so a long run shows it is moving.
            if (done == total || (done * 4) / total != ((done - 1) * 4) / total) {
                std::printf("  %d of %d frames\n", done, total);
                std::fflush(stdout);
            }
        };
    }
    if (picture) {
        w.width = 720;
        w.height = 1280;
    }
    const WindowedRunResult result = RunWindowed(
        runtime, w,
        [&] {
            BuildStartScene(runtime);
            if (const auto* audio = runtime.scene().system<engine::AudioSystem>();
                audio && !picture && !audio->audible()) {
                std::printf("Steel Cover: no sound here (%s); the game plays in silence.\n",
                            audio->silentBecause().c_str());
                std::fflush(stdout);
            }
            if (o.level == 0 && o.chapter == 0) {
                return true;
            }
            const int level = o.chapter > 0 ? ChapterFirstLevel(o.chapter) : o.level;
            LevelProgress::EnterByJump(level);
            return StartBattle(level);
        },
        &error);
    ReleaseGameProcess(&runtime); // the window is closed: the game quits
    return result;
}

// Chapters played from the home screen the way a person would, over as many visits to the game as
// the stamina asks for.
int runVisits(const GameOptions& o) {
    VisitSettings settings;
    settings.runtime = runtimeOptions(o, true);
    const SimulatedStart start = simulatedStart(o);
    settings.startUtc = start.utc;
    settings.localOffset = start.offset;
    settings.chapters = o.chapters;
    settings.visitsPerDay = o.visitsPerDay;
    settings.days = o.days;
    settings.battle.maxFrames = o.frames;
    settings.battle.watchAdverts = o.watchAdverts;
    settings.battle.acceptPurchases = o.acceptPurchases;
    auto print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    settings.spending.enabled = o.spendCoins;
    settings.spending.onPurchase = [&](const LoopPurchase& p) { print(PurchaseLine(p.purchase)); };
    const VisitsReport report = PlayVisits(
        settings, [&](const LevelReport& l) { print(LevelLine(l)); },
        [&](const LoopChapter& c) {
            print(ClosingLine(c.battle));
            print(HomeLine(c));
        },
        [&](const Visit& v) { print(VisitOpenedLine(v)); },
        [&](const Visit& v) { print(VisitClosedLine(v)); });
    if (!o.summaryFile.empty()) {
        std::string error;
        if (!writeSummary(o.summaryFile, report.ToJson(), error)) {
            return fail(error);
        }
    }
    if (!report.reachedEnd()) {
        return fail("the loop stopped: " + report.loop.error);
    }
    print(VisitsLine(report));
    const size_t played = report.loop.chapters.size();
    print(fmt::format("played {} chapter{} from the home screen; {}", played, played == 1 ? "" : "s",
                      LevelsLine(report.loop)));
    return 0;
}

int runHeadless(const GameOptions& o, const ReplayFile* replay);
int runReplay(const GameOptions& o);

int run(const GameOptions& o) {
    if (!o.replayFile.empty()) {
        return runReplay(o);
    }
    if (!o.recordFile.empty() && (!o.headless || (o.level == 0 && o.chapter == 0))) {
        return fail("--record keeps a headless battle: add --headless and --level N or --chapter K");
    }
    if (o.level < 0 || o.chapter < 0) {
        return fail("--level and --chapter count from 1");
    }
    if (o.level > 0 && o.chapter > 0) {
        return fail("choose either --level or --chapter, not both");
    }
    if (o.chapters < 0) {
        return fail("--chapters counts the chapters to play, from 1");
    }
    if (o.chapters > kMostChapters) {
        return fail("--chapters " + std::to_string(o.chapters) + " is more than one run plays: at most " +
                    std::to_string(kMostChapters));
    }
    if (const std::string why = outOfBounds(o); !why.empty()) {
        return fail(why);
    }
    if (o.chapters > 0 && (o.level > 0 || o.chapter > 0)) {
        return fail("--chapters plays from the home screen; leave out --level and --chapter");
    }
    if (o.days > 0 && o.chapters == 0) {
        return fail("--days ends a run of --chapters over visits; add --autoplay --chapters N");
    }
    if (o.chapters > 0 && !o.autoplay) {
        return fail("--chapters is played by the built-in player: add --autoplay");
    }
    if (o.autoplay && o.level == 0 && o.chapter == 0 && o.chapters == 0) {
        return fail("--autoplay plays a battle: add --level N, --chapter K or --chapters N");
    }
    if (!o.screenshot.empty() && o.headless) {
        return fail("--screenshot draws the game in its window path; leave out --headless");
    }
    if (!o.summaryFile.empty() && !o.headless) {
        return fail("--summary is written by the battle's run on the terminal; add --headless");
    }
    if (!o.summaryFile.empty() && o.level == 0 && o.chapter == 0 && o.chapters == 0) {
        return fail("--summary is written by a battle's run: add --level N, --chapter K or --chapters N");
    }
    if (std::string error; !o.summaryFile.empty() && !summaryWritable(o.summaryFile, error)) {
        return fail(error);
    }
    if (!o.startTime.empty() && !ParseStartTime(o.startTime)) {
        return fail(
            "--start-time \"" + o.startTime +
            "\" is not a local date and time of the form YYYY-MM-DDTHH:MM (for example 2026-12-24T08:00)");
    }
    if (!o.startTime.empty() && !o.headless) {
        return fail("--start-time sets the simulated clock of a headless run; add --headless");
    }
    if (o.visitsPerDay < 1 || o.visitsPerDay > kVisitsPerDayAtMost) {
        return fail(
            fmt::format("--visits-per-day counts the visits of a day, from 1 to {}", kVisitsPerDayAtMost));
    }
    if (!o.headless) {
        std::string error;
        switch (runWindowed(o, error)) {
        case WindowedRunResult::Finished:
            return 0;
        case WindowedRunResult::Failed:
            return fail(error);
        case WindowedRunResult::NoWindow:
            break;
        }
        if (!o.screenshot.empty()) {
            return fail("cannot draw the screenshot: " + error);
        }
        GameOptions headless = o;
        headless.headless = true;
        headless.autoplay = true;
        if (headless.level == 0 && headless.chapter == 0) {
            headless.chapter = 1;
        }
        const std::string what = headless.level > 0 ? "level " + std::to_string(headless.level)
                                                    : "chapter " + std::to_string(headless.chapter);
        std::printf("Steel Cover: no window can be opened here (%s), so the built-in player plays %s on the "
                    "terminal instead.\n",
                    error.c_str(), what.c_str());
        return run(headless);
    }
    if (o.chapters > 0) {
        return runVisits(o);
    }
    return runHeadless(o, nullptr);
}

// The battle (or the home screen) headless; recorded into o.recordFile when asked, or played from
// `replay`'s input.
int runHeadless(const GameOptions& o, const ReplayFile* replay) {
    ReplayFile recording;
    if (!o.recordFile.empty()) {
        std::string error;
        if (!recording.TakeStore(runtimeOptions(o, true).dataDir, error)) {
            return fail(error);
        }
    }
    engine::Runtime runtime(runtimeOptions(o, true));
    const SimulatedStart start = replay ? replayStart(*replay) : simulatedStart(o);
    runtime.device().setClock(std::make_unique<engine::SimulatedClock>(start.utc, start.offset));
    if (replay) {
        runtime.input().startReplay(replay->events);
    } else if (!o.recordFile.empty()) {
        runtime.input().startRecording();
    }
    BuildStartScene(runtime);
    int code = 0;
    if (o.level > 0 || o.chapter > 0) {
        code = runBattle(runtime, o, replay != nullptr);
        if (replay && runtime.input().frame() != replay->endFrame) {
            std::fprintf(
                stderr,
                "steelcover: warning: the replay ended after %llu frames, the recorded run after %llu; the "
                "battle went otherwise than recorded\n",
                static_cast<unsigned long long>(runtime.input().frame()),
                static_cast<unsigned long long>(replay->endFrame));
        }
        if (!o.recordFile.empty()) {
            recording.version = BuildVersion();
            recording.seed = o.seed;
            recording.clockUtcSeconds =
                std::chrono::duration_cast<std::chrono::seconds>(start.utc.time_since_epoch()).count();
            recording.clockOffsetSeconds = start.offset.count();
            recording.level = o.level;
            recording.chapter = o.chapter;
            recording.frames = o.frames;
            recording.ads = o.ads;
            recording.debugKeys = o.debugKeys;
            recording.watchAdverts = o.watchAdverts;
            recording.events = runtime.input().recorded();
            recording.endFrame = runtime.input().frame();
            std::string error;
            if (!recording.Save(o.recordFile, error)) {
                code = fail(error);
            }
        }
    } else {
        runtime.stepFrames(o.frames > 0 ? o.frames : 60);
        std::printf("Steel Cover ran %d frames of the home screen headless; add --level N or --chapter K "
                    "(and --autoplay) to play a battle.\n",
                    static_cast<int>(runtime.scene().time().frameCount()));
    }
    ReleaseGameProcess(&runtime); // the run is over: the game quits
    return code;
}

// Plays a replay's battle with its seed, clock, options and saved game (in a temporary data folder),
// headless or in the window; the options that would shape the battle otherwise are refused.
int runReplay(const GameOptions& o) {
    if (o.level > 0 || o.chapter > 0 || o.chapters > 0 || o.autoplay || !o.dataDir.empty() ||
        !o.startTime.empty() || !o.recordFile.empty()) {
        return fail(
            "--replay plays the recorded battle with its own seed, clock, saved game and options; leave out "
            "--level, --chapter, --chapters, --autoplay, --data-dir, --start-time and --record");
    }
    if (!o.screenshot.empty() && o.headless) {
        return fail("--screenshot draws the game in its window path; leave out --headless");
    }
    std::string error;
    const std::optional<ReplayFile> replay = ReplayFile::Load(o.replayFile, error);
    if (!replay) {
        return fail(error);
    }
    if (const std::string why = ReplayVersionMismatch(*replay); !why.empty()) {
        return fail("cannot play the replay " + o.replayFile + ": " + why);
    }
    if (std::string why; !o.summaryFile.empty() && !summaryWritable(o.summaryFile, why)) {
        return fail(why);
    }
    ReplayFolder folder;
    if (folder.path().empty()) {
        return fail(
            "cannot make a temporary data folder for the replay; check the temporary folder (TMPDIR)");
    }
    if (!replay->PutStore(folder.path(), error)) {
        return fail(error);
    }
    GameOptions r = o;
    r.replayFile.clear();
    r.seed = replay->seed;
    r.level = replay->level;
    r.chapter = replay->chapter;
    r.dataDir = folder.path().string();
    r.watchAdverts = replay->watchAdverts;
    r.ads = replay->ads;
    r.debugKeys = replay->debugKeys;
    sdk::SetSdkMode(*sdk::ParseSdkMode(replay->ads));
    GameManger::debugKeys = replay->debugKeys;
    if (const std::string why = outOfBounds(r); !why.empty()) {
        return fail("the replay's battle cannot be played: " + why);
    }
    if (!o.headless) {
        if (o.frames == 0) {
            r.frames = static_cast<int>(replay->endFrame);
        }
        switch (runWindowed(r, error, &*replay)) {
        case WindowedRunResult::Finished:
            return 0;
        case WindowedRunResult::Failed:
            return fail(error);
        case WindowedRunResult::NoWindow:
            return fail("cannot open the window to play the replay in (" + error + "); add --headless");
        }
    }
    r.frames = replay->frames;
    return runHeadless(r, &*replay);
}

} // namespace

std::optional<engine::SystemTime> ParseStartTime(const std::string& text) {
    const std::optional<DateTime> local = DateTimeTool::StringToDateTime(text, "yyyy-MM-dd'T'HH:mm");
    if (!local) {
        return std::nullopt;
    }
    return engine::SystemTime(std::chrono::duration_cast<engine::SystemTime::duration>(
        TimeSpan(local->Ticks - DateTime::kUnixEpochTicks)));
}

int RunGame(const GameOptions& options) {
    // The terminal carries the run's own lines, warnings and errors; the game's chatter only on request.
    engine::Log::setConsoleLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (options.seedDrawn) {
        std::printf("Steel Cover: seed %llu (play this run again with --seed %llu)\n",
                    static_cast<unsigned long long>(options.seed),
                    static_cast<unsigned long long>(options.seed));
        std::fflush(stdout);
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        // Start-up refuses settings it cannot use (the saved game's cipher texts, for one) before
        // touching anything saved. What it had built goes as at any quit.
        ReleaseGameProcess();
        return fail(std::string("cannot start: ") + e.what());
    }
}

} // namespace game
