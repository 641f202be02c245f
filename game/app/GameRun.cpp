#include "game/app/GameRun.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "game/app/BattleRun.h"
#include "game/app/HomeLoopRun.h"
#include "game/app/SceneSetup.h"
#include "game/app/WindowedRun.h"
#include "game/autopilot/BattlePilot.h"
#include "game/autopilot/ScreenPilot.h"
#include "game/battle/BattleRig.h"
#include "game/frame/GameApp.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

namespace game {

namespace {

constexpr int kExitError = 1;
// A screenshot run of at least this many frames reports its progress.
constexpr int kProgressFrames = 600;

int fail(const std::string& message) {
    std::fprintf(stderr, "steelcover: %s\n", message.c_str());
    return kExitError;
}

bool writeSummary(const std::string& path, const BattleReport& report, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out << report.ToJson() << '\n';
    }
    if (!out) {
        error = "cannot write the summary to " + path + "; check that its folder exists and is writable";
        return false;
    }
    return true;
}

int runBattle(engine::Runtime& runtime, const GameOptions& o) {
    BattleRunSettings settings;
    settings.autoplay = o.autoplay;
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
        if (!writeSummary(o.summaryFile, report, error)) {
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

// The game in its window: the home screen, or the battle asked for, with the autopilot at the
// finger and the screens when asked until the battle's results are collected and home is back. A picture run (--screenshot) is
// silent and draws at phone size on SDL's offscreen driver.
WindowedRunResult runWindowed(const GameOptions& o, std::string& error) {
    const bool picture = !o.screenshot.empty();
    engine::Runtime runtime(runtimeOptions(o, picture));
    BattlePilot battle;
    ScreenPilot screens;
    bool piloting = o.autoplay;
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
            if (const auto* audio = runtime.scene().system<engine::AudioSystem>(); audio && !picture && !audio->audible()) {
                std::printf("Steel Cover: no sound here (%s); the game plays in silence.\n",
                            audio->silentBecause().c_str());
                std::fflush(stdout);
            }
            if (o.level == 0 && o.chapter == 0) {
                return true;
            }
            return StartBattle(o.chapter > 0 ? ChapterFirstLevel(o.chapter) : o.level);
        },
        &error);
    GameApp::ReleaseAll();
    return result;
}

// Chapters played from the home screen the way a person would, one after the other.
int runLoop(engine::Runtime& runtime, const GameOptions& o) {
    BattleRunSettings settings;
    settings.maxFrames = o.frames;
    const HomeLoopReport report = PlayChaptersFromHome(
        runtime, o.chapters, settings,
        [](const LevelReport& l) {
            std::printf("%s\n", LevelLine(l).c_str());
            std::fflush(stdout);
        },
        [](const LoopChapter& c) {
            std::printf("%s\n%s\n", ClosingLine(c.battle).c_str(), HomeLine(c).c_str());
            std::fflush(stdout);
        });
    if (!o.summaryFile.empty()) {
        std::ofstream out(o.summaryFile, std::ios::binary | std::ios::trunc);
        if (out) {
            out << report.ToJson() << '\n';
        }
        if (!out) {
            return fail("cannot write the summary to " + o.summaryFile +
                        "; check that its folder exists and is writable");
        }
    }
    if (!report.reachedEnd()) {
        return fail("the loop stopped: " + report.error);
    }
    std::printf("played %d chapter%s from the home screen\n", o.chapters, o.chapters == 1 ? "" : "s");
    return 0;
}

int run(const GameOptions& o) {
    if (o.level < 0 || o.chapter < 0) {
        return fail("--level and --chapter count from 1");
    }
    if (o.level > 0 && o.chapter > 0) {
        return fail("choose either --level or --chapter, not both");
    }
    if (o.chapters < 0) {
        return fail("--chapters counts the chapters to play, from 1");
    }
    if (o.chapters > 0 && (o.level > 0 || o.chapter > 0)) {
        return fail("--chapters plays from the home screen; leave out --level and --chapter");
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
    engine::Runtime runtime(runtimeOptions(o, true));
    BuildStartScene(runtime);
    int code = 0;
    if (o.chapters > 0) {
        code = runLoop(runtime, o);
    } else if (o.level > 0 || o.chapter > 0) {
        code = runBattle(runtime, o);
    } else {
        runtime.stepFrames(o.frames > 0 ? o.frames : 60);
        std::printf("Steel Cover ran %d frames of the home screen headless; add --level N or --chapter K "
                    "(and --autoplay) to play a battle.\n",
                    static_cast<int>(runtime.scene().time().frameCount()));
    }
    GameApp::ReleaseAll();
    return code;
}

} // namespace

int RunGame(const GameOptions& options) {
    // The terminal carries the run's own lines, warnings and errors; the game's chatter only on request.
    engine::Log::setConsoleLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    if (options.seedDrawn) {
        std::printf("Steel Cover: seed %llu (play this run again with --seed %llu)\n",
                    static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(options.seed));
        std::fflush(stdout);
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        // Start-up refuses settings it cannot use (the saved game's cipher texts, for one) before
        // touching anything saved.
        return fail(std::string("cannot start: ") + e.what());
    }
}

} // namespace game
