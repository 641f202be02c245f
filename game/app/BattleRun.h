#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace game {

// One level as the run saw it.
struct LevelReport {
    int level = 0;
    std::string result; // "won" (its end was reached) or "lost" (the player died in it)
    int groups = 0;     // groups cleared
    int robots_killed = 0;
    int shots = 0;      // player bullets fired at robots
    int hits_taken = 0; // robot bullets that hurt the player
    int health = 0;     // the player's health when the level ended
    int coins = 0;      // coins collected in the level
    double sim_seconds = 0;
    double wall_ms = 0;
    std::vector<std::string> buffs; // bonuses taken at the level's end, as their alerts ("ATK+10")
    std::string killed_by; // a lost level: the kind of robot whose hit killed the player (empty: unknown)
};

// A run of consecutive levels: a chapter, or a single level.
struct BattleReport {
    int chapter = 0; // 1-based as the level select shows it; 0 for a single level
    uint64_t seed = 0;
    std::string result; // "won", "lost", or "unfinished" (it did not reach its end)
    std::vector<LevelReport> levels;
    std::string error;           // why the run stopped early; empty when it reached its end
    int coins_paid = 0;          // coins the results credited to the player
    std::string coins_not_saved; // why the coin balance did not reach the saved game; empty when it did
    bool home = false;           // the results were collected and the home screen took over

    bool reachedEnd() const { return error.empty(); }
    double simSeconds() const;
    double wallMs() const;
    // Every bonus taken in the battle, in order.
    std::vector<std::string> buffs() const;
    std::string ToJson() const;
};

struct BattleRunSettings {
    int firstLevel = 1;
    int levelCount = 5;           // 5 for a chapter, 1 for one level
    bool autoplay = true;         // without it nobody touches the screen
    bool watchAdverts = true;     // the pilot takes a revival, a bigger heal or free coins for an advert
    bool acceptPurchases = false; // on the home screen the pilot may buy in the shop (sandbox confirm)
    double maxSimSeconds = 1800;  // a run that takes longer has stalled
    int maxFrames = 0;            // stop after this many frames (0 = no limit)
    bool enteredFromHome = false; // start was already pressed on the level select; the run only watches
    // The finger is a replay's (engine::Input::startReplay): the built-in player presses nothing; its
    // reading of the screens only tells the run when the results are in, as in the recorded run.
    bool replaying = false;
};

// The levels of chapter `chapter` (1-based, as the level select shows it): 5(k − 1) + 1 to 5k.
int ChapterFirstLevel(int chapter);

// Enters the battle at `firstLevel` in the runtime's start scene (BuildStartScene first) and steps
// headless frames, with the autopilot on the finger and on the screens when asked, until the levels
// are played, the battle's results are collected and the home screen is back, or the run stalls.
// Without the autopilot the run stops when the results show. `onLevel` hears each level as it ends.
BattleReport PlayBattle(engine::Runtime& runtime, const BattleRunSettings& settings,
                        const std::function<void(const LevelReport&)>& onLevel = {});

// The terminal line of a level and the closing line of a run.
std::string LevelLine(const LevelReport& r);
std::string ClosingLine(const BattleReport& r);

} // namespace game
