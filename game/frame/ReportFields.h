#pragma once

namespace game {

// What the numbers of the report fields mean, by table. Each set converts to the plain number the
// report carries.

// "voltarro_levelnum" `scenes`: where the game is.
struct LevelNumScene {
    enum : int {
        BattleStart = 1, // a level begins, or the player is revived
        BattleEnd = 2,   // the player falls, or the chapter is won
        GameStart = 3,   // the game has started (level and group 0)
        InBattle = 4,    // the player's way through a level
        SlowRun = 5,     // a run took longer than the player's watchdog allows
    };
};

// "voltarro_levelnum" `action`: what just happened.
struct LevelNumAction {
    enum : int {
        None = 0, // the game's start, a slow run
        LevelStarted = 1,
        Revived = 2,
        Fell = 3,               // the player's health ran out
        WonWithRevivalLeft = 4, // the chapter is won while a revival could still be offered
        WonWithoutRevival = 5,
        PlacedAtStart = 6, // the player stands at the level's first group
        ResultsShown = 7,
        ReachedLevelEnd = 8,
        GroupCleared = 9,
        LeftForHome = 10,    // the pause screen's way home
        ArrivedAtGroup = 11, // the player reached the next group's position
    };
};

// "voltarro_ads" `action`; its `scenes` is the offer's AdsScenes placement or an interstitial's below.
struct AdsAction {
    enum : int {
        OfferedReady = 1,    // an offer was shown with an advert ready
        OfferedNotReady = 2, // an offer was shown with no advert ready
        Requested = 3,
        Finished = 4, // a rewarded video watched to its end, an interstitial closed
        Declined = 5, // the offer was turned down
    };
};

// The placements of the interstitial adverts ("voltarro_ads" `scenes`).
struct InterstitialScene {
    enum : int {
        ResultsDeclined = 100,  // the results' "NoThanks"
        ResultsCollected = 101, // the results' "Get"
        BackHome = 102,         // the way home from the pause screen
    };
};

// "voltarro_page" `scenes`: the screen viewed.
struct PageScene {
    enum : int { Upgrades = 1, Weapons = 2, Results = 4, Revival = 5, BuffOffer = 6 };
};

// "voltarro_levelpower" `scenes`: when the player's strength is reported.
struct LevelPowerScene {
    enum : int { Fell = 1, Revived = 2, Won = 3 };
};

// "voltarro_neigou" `action`.
struct PurchaseAction {
    enum : int { Started = 1, Succeeded = 3 };
};

} // namespace game
