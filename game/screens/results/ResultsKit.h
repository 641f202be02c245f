#pragma once

#include "game/frame/AdsScenes.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

struct EventObject;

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
// Whether the event is CC_RewardVideo_Close for a watched advert of `placement`.
bool IsRewardFor(const EventObject& eventObject, AdsScenes placement);
// Posts CC_SHOW_HEALTH: the robots' health bars show or hide.
void ShowHealthBars(const void* sender, bool show);

} // namespace ResultsKit

} // namespace game
