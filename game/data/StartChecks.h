#pragma once

namespace game {

// The checks of the saved progress that run once the home screen is open on the first frame (the
// app hands them to UIManager, which runs them as CheckGameSystemEnvent and checkSameData).

// Reports the start, switches the timed reward on at the very first start, and reports the coins
// the player holds.
void CheckFirstStart();
// A new local day since the last start announces itself once and is stored.
void CheckNewDay();

} // namespace game
