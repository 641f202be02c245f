/*
 * Runs the course of a battle: starting, pausing, moving to the next level, losing and going home.
 * GameManger keeps the shared flags and outcome, and hands level and screen changes to NextLevel
 * as callbacks, which run once the screen is black, or at once when there is no fade. StartUI is a
 * separate way in that starts the fighters directly. The three find each other through static
 * `self` pointers, set on waking and cleared on destruction, so users check them for null.
 */
#include "game/battle/GameManger.h"

#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIChildViewBase.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/BattleReports.h"
#include "game/level/BattleScreens.h"
#include "game/level/CameraController.h"
#include "game/level/HealthbarRoot.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/services/SDKManager.h"

#include <cmath>

namespace game {

GameManger* GameManger::self = nullptr;
NextLevel* NextLevel::self = nullptr;
StartUI* StartUI::self = nullptr;

void GameManger::awake() {
    self = this;
    BattleFlow::current = this;
    scene().time().setTargetFrameRate(60);
    // The hook goes through a static method that looks up `self` when called, so it holds no
    // pointer to this object.
    battleHooks().startBattle = [](int level) { StartBattleAt(level); };
    // The screens' pieces run their routines on the battle flow, so they go on while hidden.
    SetSubViewRoutineHost(this);
}

void GameManger::onDestroy() {
    // Only the current instance clears the shared state; an older one destroyed after a newer one
    // woke must not wipe the newer one's hook and routine host.
    if (self == this) {
        self = nullptr;
        battleHooks().startBattle = nullptr;
        SetSubViewRoutineHost(nullptr);
    }
    if (BattleFlow::current == this) {
        BattleFlow::current = nullptr;
    }
}

// Starts the fighters without calling the level loader or the fade, so the level has to be in
// place already. Each missing part is skipped, but the level event is still sent.
void GameManger::StartBattleAt(int level) {
    if (AIManager::self) {
        AIManager::self->StartGame(level);
    }
    if (Player::self) {
        Player::self->StartGame();
    }
    if (self) {
        self->SetGameManagerStart();
    }
    SDKManager::trackAnalyticsEvent(AnalyticsEventId::level_num);
    if (HealthbarRoot::self) {
        HealthbarRoot::self->ResetChild();
    }
}

void GameManger::update() {
    // The back key quits only while the home screen is open; during a battle it does nothing here.
    if (services().input().keyDown(engine::Key::Escape) &&
        Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::HomeViewModel)) {
        services().device().quit();
    }
}

void GameManger::SetGamePause(bool paused) {
    pause = paused;
    scene().time().setTimeScale(paused ? 0.0f : 1.0f);
}

void GameManger::SetGameManagerStart() {
    startRoutine(startNextFrame());
}

engine::Routine GameManger::startNextFrame() {
    // The flag rises one frame after the robots and the player were told to start, which gives
    // them a frame before the battle counts as running.
    co_await engine::NextFrame{};
    isStartGame = true;
}

void GameManger::GoToNextLv() {
    if (BulletController::self) {
        BulletController::self->ClearBullet();
    }
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(false, this);
    }
    auto next = [] {
        if (LevelDesigner::self) {
            LevelDesigner::self->NextLevel();
        }
    };
    if (NextLevel::self) {
        NextLevel::self->SetNextLevelBg(next);
    } else {
        next();
    }
}

void GameManger::ReturnHomeView() {
    LevelDesigner* level = LevelDesigner::self;
    const int levelID = level ? level->LevelID : 0;
    BattleReports::LevelNum(LevelNumScene::InBattle, levelID, level ? level->levelGroup : 0,
                            LevelNumAction::LeftForHome);
    pause = false;
    // Leaving from the pause screen arrives here with a time scale of 0. The fade below runs on
    // scaled time, so without this reset it would never reach black and the home screen would not
    // open.
    scene().time().setTimeScale(1);
    if (CameraController::self) {
        CameraController::self->StopTweener();
    }
    if (Player::self) {
        Player::self->ReturnHomeView();
    }
    if (BulletController::self) {
        BulletController::self->ClearBullet();
    }
    UIManager::CloseView(ViewNames::GameHeadView);
    UIManager::CloseView(ViewNames::PlayerSkillViewModule);

    const int m = Player::self ? static_cast<int>(Player::self->currentMoney) : 0;
    // The bonus is a share of the coins collected, cut down to a whole number: with 90 coins and a
    // gold value of 0.25 it is 22, and 112 are paid. The coins are read and paid before the level
    // is cleared below.
    const int bonus =
        PlayerModel::self ? static_cast<int>(PlayerModel::self->gold * static_cast<float>(m)) : 0;
    if (m > 0) {
        BattleReports::CoinLevel(levelID, m + bonus, 0);
    }
    if (PlayerModel::self) {
        PlayerModel::self->AddMoney(m + bonus, 2, MoneyEnum::FinishGame);
    }
    outcome = BattleOutcome::LeftHome;

    if (level) {
        level->ClearAll();
    }
    PoolManager::ClearALL();
    BulletPoolManager::ClearALL();

    auto home = [] {
        UIManager::OpenView(ViewNames::HomeViewModel, true);
        const bool ready = SDKManager::IsInterstitialReady();
        BattleReports::Ads(InterstitialScene::BackHome,
                           ready ? AdsAction::OfferedReady : AdsAction::OfferedNotReady, 0);
        if (ready) {
            SDKManager::ShowInterstitialAd(InterstitialScene::BackHome);
        }
    };
    if (NextLevel::self) {
        NextLevel::self->SetNextLevelBg(home);
    } else {
        home();
    }
}

void GameManger::ResetLevel() {
    if (BulletController::self) {
        BulletController::self->ClearBullet();
    }
    UIManager::CloseView(ViewNames::GameHeadView);
    UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    outcome = BattleOutcome::Lost;
    ShowResults(false, false);
}

bool GameManger::hasInternet() {
    return engine::device().reachability() != engine::Reachability::NotReachable;
}

void NextLevel::awake() {
    self = this;
    bg = gameObject().getComponent<engine::Image>();
    // The object sleeps between fades; SetNextLevelBg wakes it and the end of the second half puts
    // it back.
    gameObject().setActive(false);
}

void NextLevel::onDestroy() {
    if (self == this) {
        self = nullptr;
    }
}

// Each half takes 0.5 seconds at time scale 1, and `ac` runs between them, under full black. An
// empty `ac` simply gives a fade out and in. `m_fading` stays true through both halves.
void NextLevel::SetNextLevelBg(std::function<void()> ac) {
    engine::GameObject& go = gameObject();
    go.transform().setAsLastSibling();
    go.setActive(true);
    m_fading = true;
    auto& tweens = scene().tweens();
    engine::Image* image = bg;
    // Both accessors tolerate a missing Image, so the tweens still finish and `ac` still runs.
    auto get = [image] { return image ? image->color : engine::Color{0, 0, 0, 0}; };
    auto set = [image](const engine::Color& c) {
        if (image) {
            image->color = c;
        }
    };
    // This local is the game object and hides the static `self`; it ties both tweens to that
    // object.
    engine::GameObject* self = &go;
    tweens.to(get, set, engine::Color{0, 0, 0, 1}, 0.5f)
        .setTarget(self)
        .onComplete([this, get, set, self, ac] {
            if (ac) {
                ac();
            }
            scene()
                .tweens()
                .to(get, set, engine::Color{0, 0, 0, 0}, 0.5f)
                .setTarget(self)
                .onComplete([this, self] {
                    m_fading = false;
                    self->setActive(false);
                });
        });
}

void StartUI::awake() {
    self = this;
    if (engine::Transform* t = transform().find("Text")) {
        text = t->gameObject().getComponent<engine::Text>();
    }
    if (engine::Transform* b = transform().find("Button")) {
        btn = b->gameObject().getComponent<engine::Button>();
    }
    if (btn) {
        btn->addListener([this] {
            gameObject().setActive(false);
            // The panel uses the loader's current level, or level 1 when there is no loader.
            GameManger::StartBattleAt(LevelDesigner::self ? LevelDesigner::self->LevelID : 1);
        });
    }
}

void StartUI::onDestroy() {
    if (self == this) {
        self = nullptr;
    }
}

} // namespace game
