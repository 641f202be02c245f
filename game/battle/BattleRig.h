#pragma once

#include "engine/core/Object.h"

#include <functional>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class AIManager;
class BloodTextManager;
class BulletController;
class CameraController;
class CameraEffect;
class GameManger;
class HealthbarRoot;
class LevelDesigner;
class NextLevel;
class Player;
class StartUI;

// The battle's standing objects, each of which also stores itself in its `self`; the handles read as
// null once an object is gone.
struct BattleRig {
    engine::Ref<LevelDesigner> level;            // the level root, at the origin
    engine::Ref<engine::GameObject> navPosition; // parent of the level's navigation points
    engine::Ref<BulletController> bullets;
    engine::Ref<AIManager> robots;
    engine::Ref<GameManger> flow;
    engine::Ref<NextLevel> fade;          // full-screen black image on the main canvas
    engine::Ref<StartUI> startPanel;      // hidden start panel on the main canvas
    engine::Ref<CameraController> camera; // on the camera tagged "MainCamera"
    engine::Ref<CameraEffect> cameraEffect;
    engine::Ref<HealthbarRoot> healthBars; // on the health canvas
    engine::Ref<BloodTextManager> numbers; // on the health canvas
    engine::Ref<Player> player;            // inactive until a battle starts; null without its template
};

// Builds the battle scene in `scene`: the physics world, the level loader with its point holders,
// the bullets, the robot spawner, the battle flow with its fade and start panel on `mainCanvas`, the
// camera, the health bars and damage numbers on `healthCanvas`, and the player from its template
// "Prefabs/Role/Player". The message hub must exist already. Nothing is loaded until a battle starts.
// Also sets the battle hook that starts a battle (BattleHooks::enterBattle).
BattleRig BuildBattleRig(engine::Scene& scene, engine::GameObject& mainCanvas,
                         engine::GameObject& healthCanvas);

// Starts a battle at `levelID` the way level select does: behind the black fade, the level loader
// loads the level and starts the robots and the player, the battle flow counts as started one frame
// later, the level_num event is sent, the health bars are gathered, the first level shows its hint,
// and the home screen closes. False (logged) when there is no battle scene; when the level cannot be
// loaded, the error is logged inside the fade, the home screen stays and `onFailed` runs (a screen
// gives back what it charged for the battle).
bool StartBattle(int levelID, std::function<void()> onFailed = {});

} // namespace game
