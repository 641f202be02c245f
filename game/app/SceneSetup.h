#pragma once

#include "game/battle/BattleRig.h"

namespace engine {
class GameObject;
class Runtime;
} // namespace engine

namespace game {

class AudioManager;
class BossBanner;
class NotificationCenter;
class PlayerModel;
class PurchaseManager;
class SDKManager;
class UIManager;

struct StartScene {
    engine::Ref<NotificationCenter> hub;
    engine::Ref<PlayerModel> playerModel;
    engine::Ref<SDKManager> sdkManager;           // adverts and analytics, kept for the whole run
    engine::Ref<PurchaseManager> purchaseManager; // in-app purchases
    engine::Ref<engine::GameObject> gameApp;      // carries the start-up component
    engine::Ref<engine::GameObject> mainCanvas;   // the main user-interface root, with UIManager
    engine::Ref<engine::GameObject> healthCanvas;
    engine::Ref<UIManager> uiManager;
    engine::Ref<AudioManager> audioManager; // on its own object, kept for the whole run
    engine::Ref<engine::GameObject> music;  // the scene's music object (BGMMusic)
    BattleRig battle;                       // the battle's standing objects, idle until a battle starts
    BossBanner* bossBanner = nullptr;       // the boss's arrival and its wide bar, over the battle
};

// Builds the game's one scene in the current runtime, in the order start-up relies on:
//   1. the message hub and the scene managers that data modules read while they are built
//      (the player model), each storing itself in its `self`, and the advert facade, which starts
//      the maker's SDK layer, and the purchase facade;
//      then the sound device (silent when headless) and the audio manager, which reads its stored
//      volumes, and the scene's music object;
//   2. the game's module list (GameModules) handed to the application, and the start-up component,
//      which builds and registers every data and screen module of the list at once;
//   3. the battle overlay canvas and the main user-interface root with UIManager, which is handed the
//      first-start and day checks (CheckFirstStart, CheckNewDay); its start (on the first frame, after
//      every component exists) opens the home screen and runs them;
//   4. the battle scene (BuildBattleRig), idle until a battle is entered, and the boss's banner on the
//      battle overlay, under the battle's screens.
// Unusable store settings, or a save written with other ones (StoreSettingsError), stop the build
// before any saved value is touched.
// Anything left from an earlier run in this process is dropped first (ReleaseGameProcess).
StartScene BuildStartScene(engine::Runtime& runtime);

class LevelDesigner;

// The level loader in a scene of its own, with what a battle scene gives it: the message hub, the
// physics world, the navigation surface and the holders of the points and group positions. Tools
// (navbake) and benchmarks load layouts in it without the rest of the game. Its debug lines are off.
LevelDesigner* BuildLevelLoaderScene(engine::Scene& scene);

} // namespace game
