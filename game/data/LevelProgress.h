#pragma once

namespace game {

// The highest level the player has reached (saved under player_max_level_11_18_1), and what may raise
// it. A chapter k (from 1) is levels 5(k - 1) + 1 to 5k; the level select opens chapter k once the
// highest level reached is 5(k - 1) or more. A battle entered straight at a level for testing (not
// from the level select) plays like any other, but raises the highest level only when that level
// was open: a jump into an open chapter that is won counts as that chapter won, a jump into a chapter
// the player had not opened opens nothing.
namespace LevelProgress {

inline constexpr int kLevelsPerChapter = 5;

// The saved highest level; 1 on a new save.
int MaxLevel();
// Whether `level` lies in a chapter that is open at the highest level `maxLevel`.
bool IsOpen(int level, int maxLevel);
// The battle about to start was entered at `level` without the level select (a test jump).
void EnterByJump(int level);
// The battle about to start was chosen on the level select (or the scene is new): the usual rules.
void EnterFromLevelSelect();
// Saves `reached` as the highest level when it is above the saved one and the battle under way may
// raise it that far. True when the saved highest level went up.
bool Raise(int reached);

} // namespace LevelProgress
} // namespace game
