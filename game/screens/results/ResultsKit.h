#pragma once

#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

// Small pieces the revive offer and the results share.
namespace ResultsKit {

// The level being fought and its group, 1 when no level is loaded.
int LevelID();
int LevelGroup();
// The player's revive skill level (0 without a player model).
int Revive();

void SetText(engine::Text* text, std::string value);
void SetActive(engine::GameObject* g, bool active);
void SetActive(engine::Button* b, bool active);
// A button that cannot be pressed is dimmed, so the player sees it is unavailable.
void SetClickable(engine::Button* b, bool clickable);
// Posts CC_SHOW_HEALTH: the robots' health bars show or hide.
void ShowHealthBars(const void* sender, bool show);

} // namespace ResultsKit

} // namespace game
