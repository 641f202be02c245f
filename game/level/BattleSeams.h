#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// How the level loading and the fighters standing on the level reach what lives above them: the
// player and the robot spawner, which the level loader hands the level to, and the battle flow,
// which the fighters ask to pause, go on or end. Each of those implements its part, stores itself
// in `current` when it wakes and clears it when it is destroyed, as it does with its own `self`.

// How the last battle ended, for whoever shows or summarises it.
enum class BattleOutcome { None, Won, Lost, LeftHome };

// The battle flow as the fighters see it (GameManger is the flow): the started and pause flags
// they read and the moves they ask for.
class BattleFlow {
public:
    static inline BattleFlow* current = nullptr;

    virtual ~BattleFlow() = default;

    bool isStartGame = false;
    bool pause = false;
    static inline BattleOutcome outcome = BattleOutcome::None;
    // The debug keys (O kills the player, R reverses the controls) work only when asked for.
    static inline bool debugKeys = false;

    // Pauses or resumes the battle, with the game's time scale.
    virtual void SetGamePause(bool paused) = 0;
    // The level is won: behind the fade, the next level loads.
    virtual void GoToNextLv() = 0;
    // The player fell for good: the results of a lost battle.
    virtual void ResetLevel() = 0;
};

// The player as the level loader sees it.
class ILevelPlayer {
public:
    static inline ILevelPlayer* current = nullptr;

    virtual ~ILevelPlayer() = default;
    // A new battle: full health, nothing collected, the upgrades of the last battle gone.
    virtual void ResetBlood() = 0;
    // The level is loaded: the player stands at its first group and runs to cover.
    virtual void StartGame() = 0;
    // The group is cleared: the player runs on to the next one. The seconds the run takes.
    virtual float SetNextGroup() = 0;
};

// The robot spawner as the level loader and the health bars see it.
class ILevelRobots {
public:
    static inline ILevelRobots* current = nullptr;

    virtual ~ILevelRobots() = default;
    // Where the robots of each group appear, in group order.
    virtual void SetAIStartPostion(std::vector<engine::Vec3> list) = 0;
    // Builds the robots of the current group of `LevelId`.
    virtual void StartGame(int LevelId) = 0;
    // Removes every robot of the level, with their health bars.
    virtual void ClearRobot() = 0;
    // Keeps a robot's health bar, to remove it with the level.
    virtual void AddBlood(engine::GameObject* g) = 0;
};

} // namespace game
