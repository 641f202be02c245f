/*
 * Assembles the standing objects of a battle in a scene and starts battles on them. BuildBattleRig
 * creates the objects in an order their wake-up lookups depend on, returns handles to them and
 * installs the hook through which other code enters a battle. StartBattle does not take those
 * handles: it reaches the loader, player and flow through their static `self` pointers, so the rig
 * must have been built first. It then passes the real work as a closure to the fade, which runs it
 * while the screen is black.
 */
#include "game/battle/BattleRig.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleBurst.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/audio/BGMMusic.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletController.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CameraAdjust.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/CameraController.h"
#include "game/level/CameraFraming.h"
#include "game/level/HealthbarRoot.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/services/SDKManager.h"

namespace game {

namespace {

constexpr const char* kPlayerTemplate = "Prefabs/Role/Player";

// Anchoring to opposite corners of the parent with no extra size makes the rectangle follow the
// parent's size. It also works on an object that has no RectTransform yet, by adding one.
engine::RectTransform* stretch(engine::GameObject& g) {
    auto* r = g.getComponent<engine::RectTransform>();
    if (!r) {
        r = g.addComponent<engine::RectTransform>();
    }
    r->setAnchors({0, 0}, {1, 1});
    r->setSizeDelta({0, 0});
    return r;
}

engine::GameObject* uiObject(engine::Scene& scene, const char* name, engine::GameObject& parent) {
    engine::GameObject* g = scene.createObject(name, &parent.transform());
    g->addComponent<engine::RectTransform>();
    return g;
}

// The start panel: a dimmed page with the robot count and a start button; StartUI wires the button.
StartUI* buildStartPanel(engine::Scene& scene, engine::GameObject& canvas) {
    engine::GameObject* panel = uiObject(scene, "StartUI", canvas);
    stretch(*panel);
    panel->addComponent<engine::Image>()->color = engine::Color{0.063f, 0.094f, 0.157f, 0.85f};

    engine::GameObject* text = uiObject(scene, "Text", *panel);
    auto* textRect = text->getComponent<engine::RectTransform>();
    textRect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    textRect->setSizeDelta({600, 80});
    textRect->setAnchoredPosition({0, 120});
    auto* label = text->addComponent<engine::Text>();
    label->setText("Clear the robots");
    label->fontSize = 48;
    label->bold = true;
    label->color = engine::Color{0.949f, 0.957f, 0.969f, 1};

    engine::GameObject* button = uiObject(scene, "Button", *panel);
    auto* buttonRect = button->getComponent<engine::RectTransform>();
    buttonRect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    buttonRect->setSizeDelta({320, 110});
    buttonRect->setAnchoredPosition({0, -60});
    auto* face = button->addComponent<engine::Image>();
    face->color = engine::Color{1.0f, 0.408f, 0.0f, 1};
    face->cornerRadius = 16;
    button->addComponent<engine::Button>();
    engine::GameObject* caption = uiObject(scene, "Caption", *button);
    stretch(*caption);
    auto* captionText = caption->addComponent<engine::Text>();
    captionText->setText("Start");
    captionText->fontSize = 36;
    captionText->bold = true;
    captionText->color = engine::Color{0.949f, 0.957f, 0.969f, 1};

    // StartUI looks up the children "Text" and "Button" by name when it wakes, so it is added
    // after both exist. Renaming either child, or adding the component earlier, would leave the
    // button without its listener.
    auto* start = panel->addComponent<StartUI>();
    panel->setActive(false); // nothing in the battle opens it on its own
    return start;
}

// The camera of the battle: one orientation for the whole battle; the level places it per group.
engine::GameObject* buildCamera(engine::Scene& scene, BattleRig& rig) {
    engine::GameObject* cam = scene.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setLocalEulerAngles(CameraFraming::Euler());
    // Until a level moves it, the camera stands where it would frame a group at the origin, which
    // is the framing offset itself.
    cam->transform().setPosition(CameraPointFor(engine::Vec3(0)));
    auto* camera = cam->addComponent<engine::Camera>();
    camera->fieldOfView = CameraFraming::kVerticalFov;
    camera->farClipPlane = 200;
    cam->addComponent<CameraAdjust>();
    rig.camera = cam->addComponent<CameraController>();

    // The smoke cloud a canister leaves in front of the lens; CameraEffect finds it by name.
    engine::GameObject* smoke = scene.createObject("Yanwu", &cam->transform());
    smoke->transform().setLocalPosition({0, 0, 2.5f});
    auto* burst = smoke->addComponent<engine::ParticleBurst>();
    // The preset is applied first and the lines below override parts of it; in the other order it
    // could overwrite these values.
    engine::ParticleSettings::preset("Smoke", burst->settings);
    burst->settings.count = 40;
    burst->settings.duration = 0.6f;
    burst->settings.lifetime = 3.0f;
    burst->settings.startSize = 1.6f;
    burst->settings.endSize = 2.6f;
    burst->settings.speed = 0.6f;
    burst->playOnAwake = false;
    burst->stopAction = engine::ParticleBurst::StopAction::Disable;
    // Hidden until something sets the cloud off; together with playOnAwake being false, building
    // the rig shows no smoke.
    smoke->setActive(false);
    // Added after the smoke child, since the effect looks that child up by name.
    rig.cameraEffect = cam->addComponent<CameraEffect>();
    return cam;
}

} // namespace

BattleRig BuildBattleRig(engine::Scene& scene, engine::GameObject& mainCanvas,
                         engine::GameObject& healthCanvas) {
    BattleRig rig;
    // A scene that already has a physics world keeps it, so building here does not add a second
    // one.
    if (!scene.system<engine::PhysicsWorld>()) {
        scene.addSystem<engine::PhysicsWorld>();
    }

    engine::GameObject* sun = scene.createObject("Directional Light");
    sun->transform().setLocalEulerAngles({50, -30, 0});
    sun->addComponent<engine::Light>();

    // The loader finds "NavPosition" when it wakes, so the holder comes first.
    rig.navPosition = scene.createObject("NavPosition");
    engine::GameObject* levelRoot = scene.createObject("LevelDesigner");
    levelRoot->addComponent<NavPositionController>();
    levelRoot->addComponent<BuffPostionController>();
    rig.level = levelRoot->addComponent<LevelDesigner>();
    engine::GameObject* end = scene.createObject("PlayerEndPosition");
    rig.level->playerEndPosition = end;

    rig.bullets = scene.createObject("BulletController")->addComponent<BulletController>();
    rig.robots = scene.createObject("AIManager")->addComponent<AIManager>();
    rig.flow = scene.createObject("GameManger")->addComponent<GameManger>();

    buildCamera(scene, rig);

    // Health bars and numbers draw on the health canvas, under every screen.
    engine::GameObject* bars = uiObject(scene, "HealthbarRoot", healthCanvas);
    stretch(*bars);
    rig.healthBars = bars->addComponent<HealthbarRoot>();
    engine::GameObject* numbers = uiObject(scene, "BloodCanvas", healthCanvas);
    stretch(*numbers);
    // BloodTextManager takes its layers by child index, not by name: child 0 is the ordinary layer
    // and child 1 the emphasised one. Keep these two in this order, ahead of any other child, and
    // create both before the manager is added below.
    stretch(*uiObject(scene, "Nomal", *numbers));
    stretch(*uiObject(scene, "Double", *numbers));
    rig.numbers = numbers->addComponent<BloodTextManager>();
    // The overlay's screens (the shield button, the pause screen) draw above the bars and numbers.
    if (engine::Transform* screens = healthCanvas.transform().find("UILayer")) {
        screens->setAsLastSibling();
    }

    rig.startPanel = buildStartPanel(scene, mainCanvas);

    // The fade covers everything; it brings itself to the front each time it runs.
    engine::GameObject* fade = uiObject(scene, "NextLevel", mainCanvas);
    stretch(*fade);
    fade->addComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0};
    // NextLevel caches the Image and deactivates the object when it wakes, so the Image has to be
    // on the object already. Without it the fade would still run its callback but darken nothing.
    rig.fade = fade->addComponent<NextLevel>();

    if (auto tpl = ResourcesManager::Load<engine::Template>(kPlayerTemplate)) {
        if (engine::GameObject* p = tpl->instantiate(scene)) {
            // The handle stays null when the template does not load, cannot be instantiated or has
            // no Player on it. All three cases end in the one error below, and the rest of the rig
            // is still returned.
            rig.player = p->getComponent<Player>();
            p->setActive(false); // it appears when a level starts
        }
    }
    if (!rig.player) {
        engine::logError(
            "Battle scene: the player template {} is missing or carries no Player; no battle can "
            "be fought. Restore assets/{}.json.",
            kPlayerTemplate, kPlayerTemplate);
    }

    // The hook captures nothing and passes no failure callback, so its caller learns only whether
    // the start was accepted. A level that fails to load later, inside the fade, shows up in the
    // log alone.
    battleHooks().enterBattle = [](int level) { return StartBattle(level); };
    return rig;
}

// True means the start was accepted, not that the level loaded: with a fade present, loading
// happens after this function has returned. A caller that charged for the battle must therefore
// refund on false and also in `onFailed`, which is not called when false is returned.
bool StartBattle(int levelID, std::function<void()> onFailed) {
    LevelDesigner* level = LevelDesigner::self;
    if (!level || !Player::self || !GameManger::self) {
        engine::logError(
            "Starting level {}: the battle scene is not built (no level loader, player or battle "
            "flow); staying where we are.",
            levelID);
        return false;
    }
    level->LevelID = levelID;
    // The closure outlives this call, running about half a second later at normal time scale, so
    // it owns copies of the level number and the callback. It also looks the loader up again
    // instead of keeping `level`, because the scene may be gone by then.
    auto enter = [levelID, onFailed = std::move(onFailed)] {
        LevelDesigner* lv = LevelDesigner::self;
        if (!lv) {
            return;
        }
        // The level asked for, even if a screen shown meanwhile (the level select opening) chose another.
        lv->LevelID = levelID;
        // Loading comes before every other step, so a failure leaves the outcome, music, started
        // flag and home screen as they were. The fade then clears by itself and uncovers the home
        // screen.
        if (!lv->StartGame()) {
            // The error names the missing file or row; the home screen stays open.
            if (NotificationCenter::self) {
                NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(false);
            }
            if (onFailed) {
                onFailed();
            }
            return;
        }
        // Clears the result of the previous battle, for example LeftHome or Lost, before the new
        // one counts as started.
        GameManger::outcome = BattleOutcome::None;
        BGMMusic::Play(BGMMusic::kBattleLoop);
        if (GameManger::self) {
            GameManger::self->SetGameManagerStart();
        }
        SDKManager::trackAnalyticsEvent(AnalyticsEventId::level_num);
        if (HealthbarRoot::self) {
            HealthbarRoot::self->ResetChild();
        }
        if (lv->LevelID == 1) {
            Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_Show_Tips>();
        }
        // Closed last, when the level is in place; under the fade the screen is fully black at
        // this moment, so the switch is not seen.
        UIManager::CloseView(ViewNames::HomeViewModel);
    };
    if (NextLevel::self) {
        NextLevel::self->SetNextLevelBg(enter);
    } else {
        // Without a fade the whole start runs at once, and `onFailed` may already have run when
        // true is returned.
        enter();
    }
    return true;
}

} // namespace game
