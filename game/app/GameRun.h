#pragma once

#include "engine/device/Device.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// What the command line asked for.
struct GameOptions {
    bool headless = false;
    bool autoplay = false;
    int level = 0;    // start this level's battle (0 = none)
    int chapter = 0;  // start this chapter's battle, 1-based as the level select shows it (0 = none)
    int chapters = 0; // with autoplay: play this many chapters from the home screen, through its screens
    int frames = 0;   // stop after this many frames (0 = until the run ends)
    uint64_t seed = 1;
    bool seedDrawn =
        false; // the seed was drawn for this run (no --seed): it is printed so the run can be repeated
    std::string dataDir;          // empty: the user's data folder
    std::string summaryFile;      // where a battle run writes its summary as JSON (empty: nowhere)
    bool watchAdverts = true;     // the autopilot takes revivals, bigger heals and free coins for adverts
    bool acceptPurchases = false; // the autopilot buys in the shop, confirming in the sandbox store
    bool spendCoins = true; // with --chapters: the autopilot buys upgrades on the home screen between battles
    std::string screenshot; // draw `frames` frames in the window path and write this PNG (empty: none)
    bool verbose = false;   // print the game's debug lines on the terminal too (warnings and errors always)
    // Headless, the phone's clock is simulated: it starts at this local time ("YYYY-MM-DDTHH:MM";
    // empty: the machine's local time now) and moves on with the simulated time.
    std::string startTime;
    int visitsPerDay = 3;          // with --chapters: how often a day the person comes back to the game
    int days = 0;                  // with --chapters: the run also ends after this many days (0: no limit)
    std::string ads = "simulated"; // --ads, as a recording keeps it
    bool debugKeys = false;        // --debug, as a recording keeps it
    std::string recordFile; // a headless battle's input, seed, saved game and clock go into this replay
    std::string replayFile; // play this replay instead of the built-in player
};

// The local time of a --start-time text ("2026-12-24T08:00"), on the device clock's axis; nothing
// when the text is not a real date and time of that form.
std::optional<engine::SystemTime> ParseStartTime(const std::string& text);

// Runs the game as asked and returns the process's exit code: 0 when the run reached its end (a
// battle won or lost counts), non-zero on any error, which is printed on stderr first.
int RunGame(const GameOptions& options);

} // namespace game
