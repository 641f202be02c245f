#pragma once

#include <functional>

namespace game {

// What the frame's notices ask of the battle, supplied by the battle's own classes when they are
// created (the level loader for the level and group, the battle flow for starting a battle), so the
// frame does not reach up into the battle code. An unset hook means there is no battle yet.
struct BattleHooks {
    // LevelDesigner.LevelID and LevelDesigner.levelGroup.
    std::function<int()> currentLevel;
    std::function<int()> currentGroup;
    // Starts the current level's battle the way the start screen does: the robots of the level, the
    // player, the battle flow, the analytics event level_num and the health-bar root's reset.
    std::function<void(int level)> startBattle;
    // Enters the battle at `level` from a screen (level select, the stamina offer): the level loads
    // behind the black fade, the battle starts, the first level shows its hint and the home screen
    // closes. False when there is no battle to enter.
    std::function<bool(int level)> enterBattle;
};

BattleHooks& battleHooks();

} // namespace game
