#include "game/app/GameRun.h"
#include "game/battle/GameManger.h"
#include "sdk/SdkMode.h"

#include <CLI/CLI.hpp>

#include <random>

int main(int argc, char** argv) {
    CLI::App app{"Steel Cover - a cover shooter for phones, on the desktop"};
    game::GameOptions o;
    std::string ads = "simulated";
    bool debug = false;
    app.add_flag("--headless", o.headless, "Run without a window, audio or GL, at a fixed 1/60 s frame");
    app.add_flag("--autoplay", o.autoplay, "The built-in player plays the battle (with --level or --chapter)");
    auto* level = app.add_option("--level", o.level, "Start the battle at level N (1 = the first)")
                      ->check(CLI::PositiveNumber);
    app.add_option("--chapter", o.chapter, "Start chapter K, levels 5K-4 to 5K (1 = the first)")
        ->check(CLI::PositiveNumber)
        ->excludes(level);
    app.add_option("--chapters", o.chapters,
                   "With --autoplay: play N chapters from the home screen (highest open chapter each time)")
        ->check(CLI::PositiveNumber)
        ->excludes(level);
    bool skipAds = false;
    app.add_flag("--skip-ads", skipAds,
                 "The autopilot declines every advert offer (by default it watches one for a revival or a "
                 "bigger heal when it is ready)");
    app.add_option("--summary", o.summaryFile, "Write the battle's summary as JSON to FILE");
    app.add_option("--screenshot", o.screenshot,
                   "Draw --frames frames (at least one) at phone size, write the last as a PNG to FILE and stop; "
                   "needs no display");
    app.add_option("--frames", o.frames, "Stop after N frames (0 = until the game ends)")->check(CLI::NonNegativeNumber);
    auto* seed = app.add_option("--seed", o.seed, "Seed of every random draw (default: a new one each run, printed)");
    app.add_option("--data-dir", o.dataDir, "Folder of the saved game and the logs (default: the user's data folder)");
    app.add_option("--ads", ads, "Adverts and purchases: none (never ready) or simulated (desktop stand-ins)")
        ->check(CLI::IsMember({"none", "simulated"}));
    app.add_flag("--verbose", o.verbose, "Print the game's debug lines on the terminal (warnings and errors always show)");
    app.add_flag("--debug", debug, "Debug keys in battle: O kills the player, R reverses the controls");
    CLI11_PARSE(app, argc, argv);
    if (seed->count() == 0) {
        // A run of its own each time, yet any run can be played again: the seed is printed.
        o.seed = std::random_device{}() % 1000000u + 1u;
        o.seedDrawn = true;
    }
    o.watchAdverts = !skipAds;
    sdk::SetSdkMode(*sdk::ParseSdkMode(ads));
    game::GameManger::debugKeys = debug;
    return game::RunGame(o);
}
