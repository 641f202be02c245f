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
    NotificationCenter* hub = nullptr;
    PlayerModel* playerModel = nullptr;
    SDKManager* sdkManager = nullptr; // adverts and analytics, kept for the whole run
    PurchaseManager* purchaseManager = nullptr; // in-app purchases
    engine::GameObject* gameApp = nullptr;    // carries the start-up component
    engine::GameObject* mainCanvas = nullptr; // the main user-interface root, with UIManager
    engine::GameObject* healthCanvas = nullptr;
    UIManager* uiManager = nullptr;
    AudioManager* audioManager = nullptr; // on its own object, kept for the whole run
    engine::GameObject* music = nullptr;  // the scene's music object (BGMMusic)
    BattleRig battle;                     // the battle's standing objects, idle until a battle starts
    BossBanner* bossBanner = nullptr;     // the boss's arrival and its wide bar, over the battle
};

// Builds the game's one scene in the current runtime, in the order start-up relies on:
//   1. the message hub and the scene managers that data modules read while they are built
//      (the player model), each storing itself in its `self`, and the advert facade, which starts
//      the maker's SDK layer, and the purchase facade;
//      then the sound device (silent when headless) and the audio manager, which reads its stored
//      volumes, and the scene's music object;
//   2. the start-up component, which builds and registers every data and screen module at once;
//   3. the battle overlay canvas and the main user-interface root with UIManager, whose start (on
//      the first frame, after every component exists) opens the home screen and runs the first-start
//      and day checks;
//   4. the battle scene (BuildBattleRig), idle until a battle is entered, and the boss's banner on the
//      battle overlay, under the battle's screens.
// Unusable store settings (StoreSettingsError) stop the build before any saved value is touched.
// Anything left from an earlier run in this process (registries, caches, pools, routine slots) is
// dropped first.
StartScene BuildStartScene(engine::Runtime& runtime);

} // namespace game
