/*
 * Runs the course of a battle: it loads a level, places its props and cover points, and moves the
 * fight on from group to group and level to level. StartGame, NextLevel and ResetLevel all go
 * through InitData, which clears the old level, reads the new one with ReadLevelData and then
 * starts robots and player. NextGroup stays in the loaded level and just moves player, camera and
 * robots on. The player, robots, camera and screens are reached through static pointers that may
 * be null, so their steps are skipped when they are absent.
 */
#include "game/level/LevelDesigner.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/frame/BattleEffects.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/EventSystem.h"
#include "game/frame/GameObjType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/Utils.h"
#include "game/frame/ViewNames.h"
#include "game/level/BattleNavigation.h"
#include "game/level/BattleReports.h"
#include "game/level/BattleScreens.h"
#include "game/level/BattleSeams.h"
#include "game/level/CameraController.h"
#include "game/level/EnvironmentBase.h"
#include "game/level/HealthbarRoot.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelModels.h"
#include "game/level/NavBase.h"
#include "game/tables/LocalModelManager.h"

#include <nlohmann/json.hpp>

namespace game {

LevelDesigner* LevelDesigner::self = nullptr;

namespace {

template <typename List> std::vector<engine::Vec3> positions(const List& models) {
    std::vector<engine::Vec3> out;
    for (const auto& m : models.modelList) {
        out.push_back(ValidatedVector3(m.position));
    }
    return out;
}

} // namespace

// A missing key keeps the current value. awake hands DebugLog on to Utils, so a change made here
// after awake does not reach it.
void LevelDesigner::configure(const nlohmann::json& s) {
    DebugLog = s.value("DebugLog", DebugLog);
    LevelID = s.value("LevelID", LevelID);
}

void LevelDesigner::awake() {
    self = this;
    navPos = scene().find("NavPosition");
    if (!navPos) {
        navPos = scene().createObject("NavPosition");
    }
    Utils::SetDebugLog(DebugLog);
    // The hooks look up self at each call and do not capture this object, so they answer 1 when no
    // designer is alive.
    battleHooks().currentLevel = [] { return self ? self->LevelID : 1; };
    battleHooks().currentGroup = [] { return self ? self->levelGroup : 1; };
}

void LevelDesigner::onDestroy() {
    // If another designer has taken over self in the meantime, the hooks are now its own and must
    // be left in place.
    if (self == this) {
        self = nullptr;
        battleHooks().currentLevel = nullptr;
        battleHooks().currentGroup = nullptr;
    }
}

// The health and start events and the report go out before the level is loaded, so they have been
// sent even when this returns false. The views are opened after a successful load.
bool LevelDesigner::StartGame() {
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(true);
    }
    Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_Start_Game>();
    BattleReports::LevelNum(LevelNumScene::BattleStart, LevelID, 1, LevelNumAction::LevelStarted);
    if (CameraController::self) {
        CameraController::self->StopTweener();
    }
    levelRandom.clear();
    if (ILevelPlayer::current) {
        ILevelPlayer::current->ResetBlood();
    }
    if (!InitData()) {
        return false;
    }
    UIManager::OpenView(ViewNames::GameHeadView, true);
    UIManager::OpenView(ViewNames::PlayerSkillViewModule, false);
    if (IMoneyDisplay* display = MoneyDisplay()) {
        display->InitMoney();
    }
    return true;
}

// The old level is gone before the new one is read, so a failed load leaves an empty scene and not
// the previous level. The camera is reset after ReadLevelData because that call gives it the new
// positions.
bool LevelDesigner::InitData() {
    services().resources().clearCache();
    ClearAll();
    // LevelID 100 still plays its own row, while 101 and up play a drawn one. LevelID itself is
    // left unchanged by the draw; realyLevel holds the row in use.
    realyLevel = LevelID > 100 ? RandomLevel() : LevelID;
    levelGroup = 1;
    if (!ReadLevelData(realyLevel)) {
        return false;
    }
    if (CameraController::self) {
        CameraController::self->ResetPostion();
    }
    InitRobot();
    if (ILevelPlayer::current) {
        ILevelPlayer::current->StartGame();
    }
    StartTime = static_cast<float>(scene().time().time());
    return true;
}

// Draws from a bag of the ids 4 to 24, 21 in all, and takes each drawn id out, so none repeats
// until the bag is empty and filled again. StartGame and ResetLevel empty the bag early.
int LevelDesigner::RandomLevel() {
    if (levelRandom.empty()) {
        for (int id = 4; id <= 24; ++id) {
            levelRandom.push_back(id);
        }
    }
    const int i = services().device().random().range(0, static_cast<int>(levelRandom.size()));
    const int id = levelRandom[static_cast<size_t>(i)];
    levelRandom.erase(levelRandom.begin() + i);
    return id;
}

// Takes the id of a Level_LevelID row; the row's levelid then picks the layout files and the robot
// row, so the two numbers can differ. On failure loadError holds the reason.
bool LevelDesigner::ReadLevelData(int lv) {
    Utils::Log("开始关卡~~~" + std::to_string(lv));
    loadError.clear();
    const Level_LevelID* row =
        Singleton<LocalModelManager>::GetSingleton().GetLevel_LevelIDModelInstance().GetElementById(lv);
    if (!row) {
        loadError = "no row " + std::to_string(lv) + " in the table Level_LevelID";
        engine::logError("Level {}: {}; the battle is not entered. Add the row to Level_LevelID.csv.", lv,
                         loadError);
        return false;
    }
    // Everything is checked before anything is placed: a level that cannot be fought to its end is
    // refused whole, as a missing file is.
    std::string error;
    auto files = LoadLevelFiles(services().resources(), row->levelid, error);
    if (files && !CheckLevelRobots(Singleton<LocalModelManager>::GetSingleton(), row->levelid,
                                   static_cast<int>(files->group.modelList.size()) - 1, error)) {
        files.reset();
    }
    if (!files) {
        loadError = error;
        engine::logError("Level {} (layout {}): {}; the battle is not entered.", lv, row->levelid, error);
        return false;
    }

    environmentList.clear();
    environmenDic.clear();
    if (engine::GameObject* end = playerEndPosition.get()) {
        end->transform().setPosition(ValidatedVector3(files->environment.endPosition));
    }
    std::string missing;
    for (const LevelModel& m : files->environment.modelList) {
        auto type = GameObjTypeFromName(m.name);
        // An unknown prop name does not stop the load: the prop is left out, and the names are
        // logged together after the loop.
        if (!type) {
            if (missing.find(m.name) == std::string::npos) {
                missing += m.name + ",\n";
            }
            continue;
        }
        engine::GameObject* obj = PoolManager::GetGameObject(scene(), *type, false);
        if (!obj) {
            continue;
        }
        auto* prop = obj->getComponent<EnvironmentBase>();
        // Adds the component just when it is absent, so an object that comes back from the pool
        // with one does not get a second.
        if (!prop) {
            prop = obj->addComponent<EnvironmentBase>();
        }
        obj->setName(m.name);
        obj->transform().setParent(&transform(), false);
        obj->transform().setLocalPosition(ValidatedVector3(m.position));
        obj->transform().setLocalEulerAngles(ValidatedVector3(m.rotation));
        obj->transform().setLocalScale(ValidatedVector3(m.scale));
        prop->id = m.id;
        prop->hp = m.hp;
        prop->move = m.move;
        prop->group = m.group;
        // Comes after id, hp, move and group are set, so that Init sees this level's values and
        // not those of an earlier use.
        prop->Init();
        environmentList.push_back(prop);
        environmenDic[m.id] = prop;
    }
    if (!missing.empty()) {
        engine::logError("{}", missing);
    }
    BattleEffects::Prepare(scene(), static_cast<int>(environmentList.size()));
    robotCount = files->environment.robotCount;

    engine::Transform* navRoot = navPos ? &navPos->transform() : nullptr;
    for (const NavModel& n : files->nav.modelList) {
        engine::GameObject* obj = PoolManager::GetGameObject(scene(), GameObjType::NavPos, false);
        if (!obj) {
            continue;
        }
        auto* nav = obj->getComponent<NavBase>();
        if (!nav) {
            nav = obj->addComponent<NavBase>();
        }
        obj->setName("NavPos");
        obj->transform().setParent(navRoot, false);
        obj->transform().setLocalPosition(ValidatedVector3(n.position));
        nav->EnvironmentID = n.EnvironmentID;
        nav->isRobot = n.isRobot;
        nav->groupID = n.group;
        nav->type = NavTypeFromName(n.type).value_or(NavType::None);
        nav->InitData();
        if (NavPositionController::self) {
            NavPositionController::self->SetNavPos(nav);
        }
    }

    auto groups = positions(files->group);
    // Counts the end entry too, so a level with 3 groups to fight gives 4.
    maxLevelGroup = static_cast<int>(groups.size());
    if (BuffPostionController::self) {
        BuffPostionController::self->SetBuffPostion(groups);
    }
    if (ILevelRobots::current) {
        ILevelRobots::current->SetAIStartPostion(positions(files->aiStart));
    }
    if (CameraController::self) {
        CameraController::self->SetCameraPosition(positions(files->camera));
    }
    // The props shape the ground the fighters walk on; without it no one could move.
    if (!RebuildNavigation(scene())) {
        loadError =
            "the walkable ground of " + files->name + " could not be built (see the navigation error above)";
        engine::logError("Level {} (layout {}): {}; the battle is not entered.", lv, row->levelid, loadError);
        // Props and cover points are already placed by now, so they have to be taken away again
        // before the load is refused.
        ClearAll();
        return false;
    }
    return true;
}

void LevelDesigner::InitRobot() {
    if (ILevelRobots::current) {
        ILevelRobots::current->StartGame(realyLevel);
    }
    // ResetChild records the children present at that moment, so it has to follow the robots'
    // StartGame to include bars added there.
    if (HealthbarRoot::self) {
        HealthbarRoot::self->ResetChild();
    }
}

void LevelDesigner::NextGroup() {
    levelGroup += 1;
    // The time the player returns is passed to the camera, so both moves are matched; without a
    // player it is 0.
    const float t = ILevelPlayer::current ? ILevelPlayer::current->SetNextGroup() : 0.0f;
    if (CameraController::self) {
        // Camera positions count from 0: moving from group 1 to group 2 asks for position 1.
        CameraController::self->Move(levelGroup - 1, t);
    }
    InitRobot();
}

// LevelID goes up before the load and stays up if the load fails. EndTime is taken first, because
// InitData spends time loading and then sets a new StartTime.
bool LevelDesigner::NextLevel() {
    EndTime = static_cast<float>(scene().time().time());
    LevelID += 1;
    return InitData();
}

// Empties the bag of random levels as well, so a new run draws from all the ids again. The
// player's blood is reset even if the load fails.
bool LevelDesigner::ResetLevel() {
    levelRandom.clear();
    LevelID = 1;
    const bool ok = InitData();
    if (ILevelPlayer::current) {
        ILevelPlayer::current->ResetBlood();
    }
    return ok;
}

void LevelDesigner::ClearAll() {
    Clear();
    if (NavPositionController::self) {
        NavPositionController::self->Clear();
    }
    if (ILevelRobots::current) {
        ILevelRobots::current->ClearRobot();
    }
}

void LevelDesigner::Clear() {
    // Walks a copy, so the loop holds even if Destroy changes environmentList. A prop that is
    // already gone gives null and is passed over.
    auto props = environmentList;
    for (const auto& p : props) {
        if (EnvironmentBase* prop = p.get()) {
            prop->Destroy();
        }
    }
    environmentList.clear();
    environmenDic.clear();
}

} // namespace game
