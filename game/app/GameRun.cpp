#include "game/app/GameRun.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "game/app/BattleRun.h"
#include "game/app/SceneSetup.h"
#include "game/frame/GameApp.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

namespace game {

namespace {

constexpr int kExitError = 1;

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

int run(const GameOptions& o) {
    if (o.level < 0 || o.chapter < 0) {
        return fail("--level and --chapter count from 1");
    }
    if (o.level > 0 && o.chapter > 0) {
        return fail("choose either --level or --chapter, not both");
    }
    if (o.autoplay && o.level == 0 && o.chapter == 0) {
        return fail("--autoplay plays a battle: add --level N or --chapter K");
    }
    engine::RuntimeOptions options;
    options.headless = true; // the window arrives with the renderer's window path
    options.seed = o.seed;
    options.dataDir = o.dataDir.empty() ? engine::defaultDataFolder() : std::filesystem::path(o.dataDir);
    engine::Runtime runtime(options);
    BuildStartScene(runtime);
    int code = 0;
    if (o.level > 0 || o.chapter > 0) {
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
    try {
        return run(options);
    } catch (const std::exception& e) {
        // Start-up refuses settings it cannot use (the saved game's cipher texts, for one) before
        // touching anything saved.
        return fail(std::string("cannot start: ") + e.what());
    }
}

} // namespace game
