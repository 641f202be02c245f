#pragma once

#include "game/frame/GameApp.h"

#include <memory>

namespace game {

// The game's module list, in the game's registration order: every data and screen module the
// application builds at start-up. New screens and models are added in GameModules.cpp.
std::unique_ptr<ModuleList> GameModules();

} // namespace game
