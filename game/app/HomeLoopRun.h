#pragma once

#include "game/app/BattleRun.h"
#include "game/autopilot/SpendPilot.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace game {

// One chapter of the loop and the home screen it came back to.
struct LoopChapter {
    BattleReport battle;
    int coinsStored = 0;  // the coin balance in the saved game once home again
    int coinsHeld = 0;    // the coin balance the run holds (differs when it could not be saved)
    std::string notSaved; // why the coins or the highest level are not in the saved game; empty when they are
    int highestLevel = 0; // the highest level reached, as saved
    int openCard = 0;     // the card of the highest open chapter the level select shows
    int shopAdverts = 0;  // free-coin adverts watched in the shop on the home screen before the chapter
    int shopPurchases = 0; // purchases confirmed in the shop before the chapter
};

// A purchase on the home screen, after the given number of battles.
struct LoopPurchase {
    Purchase purchase;
    int afterBattle = 0;
};

// The upgrade levels the player ends the loop with.
struct UpgradeLevels {
    int upgradesBought = 0;
    std::vector<std::pair<std::string, int>> skills; // in the upgrades page's tile order
    int gunId = 1;
    int gunLevel = 1;
    int armourLevel = 1;
};
UpgradeLevels CurrentUpgradeLevels();

struct HomeLoopReport {
    std::vector<LoopChapter> chapters;
    bool spent = false; // the built-in player spent its coins between battles
    std::vector<LoopPurchase> purchases;
    UpgradeLevels levels;      // at the end of the loop
    std::string error;         // why the loop stopped early; empty when every chapter came back home
    bool outOfStamina = false; // stopped before `count`: no stamina, and no refill taken
    int staminaAdverts = 0;    // adverts watched for a stamina point
    int refillsBought = 0;     // stamina bars filled for coins

    bool reachedEnd() const { return error.empty(); }
    std::string ToJson() const;
};

// What the built-in player does with its coins on the home screen.
struct HomeSpending {
    bool enabled = false; // spend after each battle (the upgrades page, then the weapons page)
    std::function<void(const LoopPurchase&)> onPurchase; // hears each purchase as it is made
};

// Plays `count` chapters the way a person would, through the screens: on the home screen it spends
// its coins when asked, goes to the level select, picks the highest open chapter and presses start;
// the autopilot fights and answers the offers; the results are collected; and the home screen is
// back before the next one (and after the last, the coins are spent once more). It claims the timed
// reward when offered, and with no stamina left takes the stamina offer's advert or a refill it can
// afford; when it can take neither, it stops early (`outOfStamina`).
// The runtime's start scene must be built (BuildStartScene). `settings` gives the battle's limits
// (its first level and level count are the chosen chapter's). `onLevel` hears each level as it ends,
// `onChapter` each chapter once home again.
HomeLoopReport PlayChaptersFromHome(engine::Runtime& runtime, int count, const BattleRunSettings& settings,
                                    const std::function<void(const LevelReport&)>& onLevel = {},
                                    const std::function<void(const LoopChapter&)>& onChapter = {},
                                    const HomeSpending& spending = {});

// The terminal line of a chapter once home again, of a purchase, and of the levels at the end.
std::string HomeLine(const LoopChapter& c);
std::string PurchaseLine(const Purchase& p);
std::string LevelsLine(const HomeLoopReport& r);

} // namespace game
