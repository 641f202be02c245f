/*
 * Runs a level's robots in groups: InitRobot turns table rows into pooled robots, and
 * startNextFrame sets them fighting a frame later. A robot killed in battle reports through
 * RobotDeath, and the last one leads to GroupCleared, which moves the player on. GetRoobt reads
 * the same group to choose whom to aim at. roobtList holds the current group, while
 * currentLevelAllRobot gathers robots across groups until ClearRobot puts them away.
 */
#include "game/robots/AIManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/Utils.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/robots/RobotBase.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableRules.h"

#include <nlohmann/json.hpp>

namespace game {

AIManager* AIManager::self = nullptr;

void AIManager::configure(const nlohmann::json& s) {
    isNeedGroup3 = s.value("isNeedGroup3", isNeedGroup3);
}

void AIManager::AddBlood(engine::GameObject* g) {
    bloodList.emplace_back(g);
}

void AIManager::awake() {
    self = this;
    ILevelRobots::current = this;
    IRobotAim::current = this;
}

// Each pointer is cleared only while it still names this manager, so one that woke later keeps its
// place.
void AIManager::onDestroy() {
    if (self == this) {
        self = nullptr;
    }
    if (ILevelRobots::current == this) {
        ILevelRobots::current = nullptr;
    }
    if (IRobotAim::current == this) {
        IRobotAim::current = nullptr;
    }
}

void AIManager::StartGame(int LevelId) {
    currentLevelID = LevelId;
    // levelGroup counts from 1 and InitRobot's Group from 0, so group 2 becomes index 1.
    InitRobot(LevelId, (LevelDesigner::self ? LevelDesigner::self->levelGroup : 1) - 1);
}

void AIManager::InitRobot(int LevelId, int Group) {
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    const Level_LevelID* level = tables.GetLevel_LevelIDModelInstance().GetElementById(LevelId);
    const Level_RobotDesigner* designer =
        level ? tables.GetLevel_RobotDesignerModelInstance().GetElementById(level->levelid) : nullptr;
    roobtList.clear();
    currentAICount = 0;
    // Taking a new serial makes a start still pending for the former group give up when it
    // resumes.
    const int serial = ++m_groupSerial;
    if (!designer) {
        engine::logError("Robot Create Fail to  AI Manager === {}", LevelId);
        // An empty list still goes through the routine, which then calls GroupCleared; a plain
        // return would leave the player waiting for a death that can't come.
        startRoutine(startNextFrame({}, serial));
        return;
    }
    const auto groups = parseRobotGroups(*designer);
    if (Group < 0 || Group >= static_cast<int>(groups.size())) {
        engine::logError(
            "Robots: Level_RobotDesigner row {} has no group {}; the group is empty. Add the group to "
            "the row's index.",
            designer->id, Group + 1);
        startRoutine(startNextFrame({}, serial));
        return;
    }
    // The bonuses follow the LevelDesigner's level, which need not be the LevelId whose robots are
    // built.
    const int currentLevel = LevelDesigner::self ? LevelDesigner::self->LevelID : LevelId;
    const Level_LevelID* bonusRow = tables.GetLevel_LevelIDModelInstance().GetElementById(currentLevel);
    const engine::Vec3 start = Group < static_cast<int>(AIStartPostion.size())
                                   ? AIStartPostion[static_cast<size_t>(Group)]
                                   : engine::Vec3(0);
    for (const int id : groups[static_cast<size_t>(Group)]) {
        const Robot_role* role = tables.GetRobot_roleModelInstance().GetElementById(id);
        if (!role) {
            engine::logError("Robots: no Robot_role row {}; that robot is skipped.", id);
            continue;
        }
        auto type = GameObjTypeFromName(role->notes);
        if (!type) {
            engine::logError(
                "Robots: Robot_role row {} names the unknown template '{}'; that robot is skipped.", id,
                role->notes);
            continue;
        }
        engine::GameObject* obj = PoolManager::GetGameObject(scene(), *type, true);
        RobotBase* robot = obj ? obj->getComponent<RobotBase>() : nullptr;
        if (!robot) {
            engine::logError("Robots: template '{}' carries no robot component; that robot is skipped.",
                             role->notes);
            // The object was already taken from the pool, so it goes back before the row is
            // skipped.
            if (obj) {
                PoolManager::Recovery(*type, obj);
            }
            continue;
        }
        obj->transform().setParent(nullptr);
        // Must come before SetStartPosition, which searches for a nav point from the robot's
        // current position.
        obj->transform().setPosition(start);
        obj->transform().setLocalEulerAngles({0, 90, 0});
        const Robot_anim* anmi = tables.GetRobot_animModelInstance().GetElementById(role->action);
        const Robot_gun* gunmodel = tables.GetRobot_gunModelInstance().GetElementById(role->gunid);
        robot->objtype = *type;
        if (std::find(robotType.begin(), robotType.end(), *type) == robotType.end()) {
            robotType.push_back(*type);
        }
        // Init comes first because it finds the health bar that SetRobotModel writes to and the
        // agent that SetStartPosition warps.
        robot->Init(*role);
        robot->robotID = robotID++;
        robot->SetRobotModel(anmi, gunmodel, role);
        robot->SetStartPosition();
        // The bonus is only stored here; the health part takes effect when StartGame resets the
        // robot a frame later.
        if (bonusRow) {
            robot->AddBuffer(bonusRow->r_buffer_hp,
                             Buffer(bonusRow->r_buffer_speed, bonusRow->r_buffer_power, 0));
        }
        roobtList.emplace_back(robot);
        currentLevelAllRobot.emplace_back(robot);
    }
    currentAICount = static_cast<int>(roobtList.size());
    startRoutine(startNextFrame(roobtList, serial));
}

// The list is taken by value, so the routine keeps its own copy while it waits and roobtList may
// change meanwhile.
engine::Routine AIManager::startNextFrame(std::vector<engine::Ref<RobotBase>> robots, int serial) {
    co_await engine::NextFrame{};
    if (serial != m_groupSerial) {
        co_return; // the level was cleared or the group replaced meanwhile
    }
    if (robots.empty()) {
        // Every robot of the group was skipped: nothing would ever die to end it.
        engine::logError(
            "Robots: group {} of level {} has no robot to fight (each one was skipped, see above); the "
            "player moves on.",
            LevelDesigner::self ? LevelDesigner::self->levelGroup : 0, currentLevelID);
        GroupCleared();
        co_return;
    }
    for (auto& r : robots) {
        if (RobotBase* robot = r.get()) {
            robot->StartGame();
        }
    }
}

// Counts down from the number of robots really built: with three, the first two calls return at 2
// and 1, and the third reaches 0 and ends the group.
void AIManager::RobotDeath() {
    currentAICount -= 1;
    if (currentAICount > 0) {
        return;
    }
    GroupCleared();
}

void AIManager::GroupCleared() {
    Utils::Log("一小关完成！！");
    LevelDesigner* level = LevelDesigner::self;
    if (!level) {
        return;
    }
    // With maxLevelGroup 4, clearing group 3 sends the player to the end position, while groups 1
    // and 2 lead to NextGroup.
    if (level->levelGroup + 1 == level->maxLevelGroup) {
        if (Player::self) {
            Player::self->SetEndPosition();
        }
    } else {
        level->NextGroup();
    }
}

// Tries robots in Shot first, then those in Run, then any not in Death, and stops at the first
// pass that finds one. isFinish stays true only if no pass met a candidate.
RoobtClassModel AIManager::GetRoobt() const {
    RoobtClassModel answer;
    const Player* player = Player::self;
    const engine::Vec3 p = player ? player->transform().position() : engine::Vec3(0);
    auto pass = [&](auto isCandidate) {
        float best = 10000;
        for (const auto& ref : roobtList) {
            RobotBase* r = ref.get();
            if (!r || r->mState == StateStype::Death || !isCandidate(*r)) {
                continue;
            }
            answer.isFinish = false;
            const engine::Vec3 rp = r->transform().position();
            // The smallest key wins, which is the robot with the largest x: with the player at x
            // 0, robots at 10 and 14 give -10 and -14, so the one at 14 is chosen.
            const float key = p.x - rp.x;
            if (key < best) {
                answer.obj = r;
                best = key;
            }
            // Robots level in x are told apart by their full distance, the nearer one winning.
            if (key == best && answer.obj && answer.obj.get() != r &&
                glm::length(p - rp) < glm::length(p - answer.obj->transform().position())) {
                answer.obj = r;
            }
        }
        return static_cast<bool>(answer.obj);
    };
    if (pass([](const RobotBase& r) { return r.mState == StateStype::Shot; })) {
        return answer;
    }
    if (pass([](const RobotBase& r) { return r.mState == StateStype::Run; })) {
        return answer;
    }
    pass([](const RobotBase&) { return true; });
    return answer;
}

void AIManager::ClearRobot() {
    // Stops a pending startNextFrame from starting robots that are about to be put away.
    ++m_groupSerial;
    auto robots = currentLevelAllRobot;
    for (auto& r : robots) {
        if (RobotBase* robot = r.get()) {
            robot->Destroy();
        }
    }
    currentLevelAllRobot.clear();
    // The pools are emptied after the loop above, since Destroy hands each robot back to its pool.
    for (GameObjType type : robotType) {
        PoolManager::ClearAllPrefab(type);
    }
    robotType.clear();
    for (auto& g : bloodList) {
        if (engine::GameObject* bar = g.get()) {
            scene().destroy(bar);
        }
    }
    bloodList.clear();
}

} // namespace game
