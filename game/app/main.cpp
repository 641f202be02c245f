/*
 * Turns the command line into game::GameOptions and passes them to game::RunGame, whose result is
 * the exit code. CLI11 writes most options straight into the struct and checks ranges, choices and
 * exclusions as it parses; the seed and the worded choices go into local strings and are
 * translated afterwards. The advert mode and the debug keys are also set outside the struct,
 * before RunGame starts. A refused argument or seed ends the program with 1 before the game runs.
 */
#include "game/app/GameRun.h"
#include "game/battle/GameManger.h"
#include "sdk/SdkMode.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>

namespace {

// A seed is a whole number from 0 to the largest 64-bit one, written in decimal digits only (a sign,
// a fraction or a number past the range is refused rather than wrapped round or cut).
std::optional<uint64_t> parseSeed(const std::string& text) {
    uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    // The empty test comes first because front() needs a character. from_chars stops at the first
    // non-digit, so "12.5" leaves ptr short of the end and is refused, and 18446744073709551616,
    // one past the range, sets ec.
    if (text.empty() || text.front() < '0' || text.front() > '9' || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return seed;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Steel Cover - a cover shooter for phones, on the desktop"};
    const CLI::Range kFromOne(1, std::numeric_limits<int>::max());
    // The options below are bound to this object and to the local strings by reference, so these
    // must live until parsing is done. An option that is not given leaves its default in place.
    game::GameOptions o;
    std::string ads = "simulated";
    bool debug = false;
    app.add_flag("--headless", o.headless, "Run without a window, audio or GL, at a fixed 1/60 s frame");
    app.add_flag("--autoplay", o.autoplay,
                 "The built-in player plays the battle (with --level or --chapter)");
    // The pointer is kept so that --chapter and --chapters can name --level as excluded; giving
    // --level with either is then refused while parsing, in either order.
    auto* level =
        app.add_option("--level", o.level, "Start the battle at level N (1 = the first)")->check(kFromOne);
    app.add_option("--chapter", o.chapter, "Start chapter K, levels 5K-4 to 5K (1 = the first)")
        ->check(kFromOne)
        ->excludes(level);
    app.add_option("--chapters", o.chapters,
                   "With --autoplay: play N chapters from the home screen (highest open chapter each time)")
        ->check(kFromOne)
        ->excludes(level);
    // The flag is negative but GameOptions stores the positive form, so it is held here and
    // inverted after parsing.
    bool skipAds = false;
    app.add_flag("--skip-ads", skipAds,
                 "The autopilot declines every advert offer (by default it watches one for a revival, a "
                 "bigger heal, doubled coins, a stamina point or free coins in the shop when it is ready)");
    std::string purchases = "decline";
    app.add_option(
           "--purchases", purchases,
           "What the autopilot answers the sandbox store: decline (the default: it never buys) or accept "
           "(it buys coin packs and the weekly pack when the free coins are not enough)")
        ->check(CLI::IsMember({"accept", "decline"}));
    std::string spend = "upgrades";
    app.add_option("--spend", spend,
                   "With --chapters: what the autopilot does with its coins between battles: upgrades (buy "
                   "skill, gun and armour upgrades, the default) or none (buy nothing)")
        ->check(CLI::IsMember({"none", "upgrades"}));
    app.add_option(
        "--start-time", o.startTime,
        "Headless: the phone's clock starts at this local time, YYYY-MM-DDTHH:MM (default: now), and "
        "moves on with the simulated time");
    app.add_option(
           "--visits-per-day", o.visitsPerDay,
           "With --chapters: the person opens the game N times a day, spread from 08:00 to 18:00 (default "
           "3: morning, midday, evening), and plays while there is stamina")
        ->check(CLI::Range(1, 24));
    app.add_option("--days", o.days,
                   "With --chapters: the run also ends when the person's visits of N days are over")
        ->check(kFromOne);
    app.add_option("--summary", o.summaryFile, "Write the battle's summary as JSON to FILE");
    app.add_option(
        "--screenshot", o.screenshot,
        "Draw --frames frames (at least one) at phone size, write the last as a PNG to FILE and stop; "
        "needs no display");
    app.add_option("--frames", o.frames, "Stop after N frames (0 = until the game ends)")
        ->check(CLI::NonNegativeNumber);
    // Read as text so that parseSeed decides what counts as a number, and so that an empty string
    // can mean that no seed was given; 0 could not, being a valid seed.
    std::string seed;
    app.add_option(
        "--seed", seed,
        "Seed of every random draw: a whole number from 0 to 18446744073709551615 (default: a new one "
        "each run, printed)");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the saved game and the logs (default: the user's data folder)");
    // This check also protects the later ParseSdkMode call, whose result is used without a test. A
    // new choice here must be known to ParseSdkMode too.
    app.add_option("--ads", ads, "Adverts and purchases: none (never ready) or simulated (desktop stand-ins)")
        ->check(CLI::IsMember({"none", "simulated"}));
    app.add_flag("--verbose", o.verbose,
                 "Print the game's debug lines on the terminal (warnings and errors always show)");
    app.add_option(
        "--record", o.recordFile,
        "Headless, with --level or --chapter: keep the battle's input per frame, its seed, the saved game "
        "it starts from and the simulated clock in the replay FILE (plain text)");
    app.add_option(
        "--replay", o.replayFile,
        "Play the replay FILE made by --record of this build, without the built-in player: headless (with "
        "--headless, --summary) or in the window (--screenshot draws it at --frames)");
    app.add_flag("--debug", debug, "Debug keys in battle: O kills the player, R reverses the controls");
    try {
        // Throws a ParseError for --help as well as for bad arguments, so both leave through the
        // handler below.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; every refused argument ends the run with the usual error code.
        return app.exit(e) == 0 ? 0 : 1;
    }
    if (seed.empty()) {
        // A run of its own each time, yet any run can be played again: the seed is printed.
        o.seed = std::random_device{}() % 1000000u + 1u;
        // Marks the seed as drawn here, not chosen by the user. A drawn seed lies from 1 to
        // 1000000: the remainder is 0 to 999999, plus one.
        o.seedDrawn = true;
    } else {
        const std::optional<uint64_t> parsed = parseSeed(seed);
        if (!parsed) {
            std::fprintf(
                stderr,
                "steelcover: --seed takes a whole number from 0 to 18446744073709551615; \"%s\" is not "
                "one\n",
                seed.c_str());
            // The same exit code as for arguments that CLI11 refuses.
            return 1;
        }
        o.seed = *parsed;
    }
    o.watchAdverts = !skipAds;
    // IsMember has limited both texts to two words each, so one comparison settles each choice:
    // "decline" and "none" give false.
    o.acceptPurchases = purchases == "accept";
    o.spendCoins = spend == "upgrades";
    o.ads = ads;
    o.debugKeys = debug;
    // Dereferencing is valid only because `ads` is its default or a word accepted by IsMember. The
    // mode is set before RunGame so that it is in place when the game is built.
    sdk::SetSdkMode(*sdk::ParseSdkMode(ads));
    game::GameManger::debugKeys = debug;
    return game::RunGame(o);
}
