#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class ViewModuleManager;

// The centre of a screen element in window pixels, where a finger presses it.
engine::Vec2 CentreOf(const engine::GameObject& g);
// Whether the view is open and nothing opened after it (drawn above it) is showing.
bool ViewOnTop(const ViewModuleManager& views, std::string_view name);

} // namespace game
