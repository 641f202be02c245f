#pragma once

#include <cstdint>
#include <string>

namespace game {

// What the command line asked for.
struct GameOptions {
    bool headless = false;
    bool autoplay = false;
    int level = 0;   // start this level's battle (0 = none)
    int chapter = 0; // start this chapter's battle, 1-based as the level select shows it (0 = none)
    int chapters = 0; // with autoplay: play this many chapters from the home screen, through its screens
    int frames = 0;  // stop after this many frames (0 = until the run ends)
    uint64_t seed = 1;
    bool seedDrawn = false; // the seed was drawn for this run (no --seed): it is printed so the run can be repeated
    std::string dataDir; // empty: the user's data folder
    std::string summaryFile; // where a battle run writes its summary as JSON (empty: nowhere)
    bool watchAdverts = true; // the autopilot takes revivals and bigger heals for adverts
    std::string screenshot;  // draw `frames` frames in the window path and write this PNG (empty: none)
    bool verbose = false;    // print the game's debug lines on the terminal too (warnings and errors always)
};

// Runs the game as asked and returns the process's exit code: 0 when the run reached its end (a
// battle won or lost counts), non-zero on any error, which is printed on stderr first.
int RunGame(const GameOptions& options);

} // namespace game
