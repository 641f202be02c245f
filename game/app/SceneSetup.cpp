#include "game/app/SceneSetup.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "game/app/GameComponents.h"
#include "game/app/GameModules.h"
#include "game/app/ProcessState.h"
#include "game/audio/AudioManager.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/data/StartChecks.h"
#include "game/frame/GameApp.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/StartGameController.h"
#include "game/frame/UIManager.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/screens/battle/BossBanner.h"
#include "game/services/PurchaseManager.h"
#include "game/services/SDKManager.h"

namespace game {

namespace {

engine::RectTransform* stretchFull(engine::GameObject& g) {
    auto* r = g.addComponent<engine::RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    r->setSizeDelta({0, 0});
    return r;
}

} // namespace

StartScene BuildStartScene(engine::Runtime& runtime) {
    registerGameComponents();
    ReleaseGameProcess(); // among it: no battle entered yet, by a jump or otherwise

    engine::Scene& scene = runtime.scene();
    engine::uiSystem(scene);
    StartScene s;

    // 1. The hub and the managers the data modules read while they are built.
    s.hub = scene.createObject("NotificationCenter")->addComponent<NotificationCenter>();
    // The protected store gets its cipher settings before anything reads it; the player model loads
    // from it when created (PlayerModel.self).
    PlayerDataModule::Configure(PlayerStoreSettings::Load(runtime.resources()));
    // A save written with other cipher settings stops the start here, before anything is read or written.
    PlayerDataModule::OpenSave();
    s.playerModel = scene.createObject("PlayerModel")->addComponent<PlayerModel>();
    // The maker's SDK layer starts with the advert facade, before any module can report or ask
    // for an advert.
    s.sdkManager = scene.createObject("SDKManager")->addComponent<SDKManager>();
    // The store connects and asks for the real prices, which the coin shop shows once they arrive.
    s.purchaseManager = scene.createObject("PurchaseManager")->addComponent<PurchaseManager>();
    if (!scene.system<engine::AudioSystem>()) {
        scene.addSystem<engine::AudioSystem>(!runtime.options().headless);
    }
    s.audioManager = scene.createObject("AudioManager")->addComponent<AudioManager>();
    // Every button answers a press with the click.
    engine::Button::setClickObserver([](engine::Button&) { AudioManager::Play(SoundName::ui_click); });
    if (auto music = ResourcesManager::Load<engine::Template>("Prefabs/Audio/HomeMusic")) {
        s.music = music->instantiate(scene);
    } else {
        engine::logError(
            "Start scene: the music object template Prefabs/Audio/HomeMusic is missing; the game runs "
            "without music. Restore assets/Prefabs/Audio/HomeMusic.json.");
    }

    // 2. Start-up: every data module, then every screen module of the game's list, built and registered.
    Singleton<GameApp>::GetSingleton().SetModuleList(GameModules());
    s.gameApp = scene.createObject("GameApp");
    s.gameApp->addComponent<StartGameController>();

    // 3. The two screen parents. Health bars and battle overlays draw below the main screens.
    s.healthCanvas = scene.createObject("HealthCanvas");
    s.healthCanvas->setTag("HealthCanvas");
    s.healthCanvas->addComponent<engine::CanvasScaler>();
    s.healthCanvas->addComponent<engine::Canvas>()->setSortingOrder(0);
    s.healthCanvas->addComponent<CanvasSizeFit>();
    stretchFull(*scene.createObject("UILayer", &s.healthCanvas->transform()));

    s.mainCanvas = scene.createObject("Canvas");
    s.mainCanvas->addComponent<engine::CanvasScaler>();
    s.mainCanvas->addComponent<engine::Canvas>()->setSortingOrder(10);
    s.uiManager = s.mainCanvas->addComponent<UIManager>();
    s.uiManager->startChecks = {CheckFirstStart, CheckNewDay};

    // 4. The battle: level loader, spawner, flow, camera, bars and the player, idle until entered.
    s.battle = BuildBattleRig(scene, *s.mainCanvas, *s.healthCanvas);
    if (auto banner = ResourcesManager::Load<engine::Template>(BossBanner::kTemplate)) {
        if (engine::GameObject* b = banner->instantiate(scene, &s.healthCanvas->transform())) {
            s.bossBanner = b->addComponent<BossBanner>();
        }
        // The battle's screens (the shield, the pause screen) stay on top of it.
        if (engine::Transform* screens = s.healthCanvas->transform().find("UILayer")) {
            screens->setAsLastSibling();
        }
    } else {
        engine::logError(
            "Start scene: the template {} is missing; a boss arrives without its banner. Restore "
            "assets/{}.json.",
            BossBanner::kTemplate, BossBanner::kTemplate);
    }
    return s;
}

LevelDesigner* BuildLevelLoaderScene(engine::Scene& scene) {
    scene.addSystem<engine::PhysicsWorld>();
    scene.addSystem<engine::Navigation>();
    scene.createObject("NotificationCenter")->addComponent<NotificationCenter>();
    scene.createObject("NavPosition")->addComponent<NavPositionController>();
    scene.createObject("BuffPostion")->addComponent<BuffPostionController>();
    LevelDesigner* level = scene.createObject("LevelDesigner")->addComponent<LevelDesigner>();
    level->DebugLog = false;
    return level;
}

} // namespace game
