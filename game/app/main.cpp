#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "game/app/DemoScene.h"
#include "game/battle/GameManger.h"
#include "sdk/SdkMode.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Steel Cover - a cover shooter for phones, on the desktop"};
    bool headless = false;
    int frames = 0;
    uint64_t seed = 1;
    std::string dataDir;
    std::string ads = "simulated";
    bool debug = false;
    app.add_flag("--headless", headless, "Run without a window, audio or GL, at a fixed 1/60 s frame");
    app.add_option("--frames", frames, "Stop after N frames (0 = until the game ends)")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "Seed of every random draw");
    app.add_option("--data-dir", dataDir, "Folder of the saved game and the logs (default: the user's data folder)");
    app.add_option("--ads", ads, "Adverts and purchases: none (never ready) or simulated (desktop stand-ins)")
        ->check(CLI::IsMember({"none", "simulated"}));
    app.add_flag("--debug", debug, "Debug keys in battle: O kills the player, R reverses the controls");
    CLI11_PARSE(app, argc, argv);
    sdk::SetSdkMode(*sdk::ParseSdkMode(ads));
    game::GameManger::debugKeys = debug;

    engine::RuntimeOptions options;
    options.headless = true; // the window arrives with the renderer
    options.seed = seed;
    options.dataDir = dataDir.empty() ? engine::defaultDataFolder() : std::filesystem::path(dataDir);
    engine::Runtime runtime(options);

    std::printf("Steel Cover: the battle is not playable yet; running the headless demo scene of the engine core.\n");
    const game::DemoReport r = game::runDemoScene(frames > 0 ? frames : 180);
    std::printf("demo: %d frames, crate hopped %d times on game time, drone tween %s, destroyed crate reads %s\n",
                r.frames, r.crateHops, r.droneArrived ? "completed" : "still running",
                r.crateDestroyedNull ? "null" : "alive");
    return 0;
}
