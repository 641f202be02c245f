#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace sdk {

// Small builders for the SDK layer's own full-screen pages (the advert overlay, the sandbox store),
// drawn above every screen of the game.
namespace ui {

constexpr int kSdkSortingOrder = 30000;

// A root object with a canvas scaled to 720 x 1280 and a backdrop that takes every touch.
engine::GameObject* MakeOverlayRoot(const std::string& name, const engine::Color& backdrop);
// A panel centred at `position` (canvas units from the centre) with the given size.
engine::GameObject* MakePanel(engine::GameObject& parent, const std::string& name,
                              const engine::Vec2& position, const engine::Vec2& size,
                              const engine::Color& fill, const engine::Color& edge);
engine::Text* MakeText(engine::GameObject& parent, const std::string& name, const std::string& text,
                       const engine::Vec2& position, const engine::Vec2& size, int fontSize, bool bold,
                       const engine::Color& color);
engine::Button* MakeButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                           const engine::Vec2& position, const engine::Vec2& size, const engine::Color& fill);

} // namespace ui
} // namespace sdk
