#pragma once

namespace game {

// Registers every component type of the game by name, so object templates can name them, and the
// fields components offer to health bars. One list for the whole game; safe to call more than once.
void registerGameComponents();

} // namespace game
