#pragma once

namespace game {

// The stored levels of the guns and of the armour. Levels count from 1: nothing stored reads as 1,
// and so does a 0 that an earlier version wrote for a player who had never upgraded. Reading never
// writes the store, so a report or a screen that only looks leaves a fresh store fresh.
namespace GearLevels {

int GunLevel(int gunId);
int ArmourLevel();
void SetGunLevel(int gunId, int level);
void SetArmourLevel(int level);

} // namespace GearLevels
} // namespace game
