#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/frame/GameObjType.h"
#include "game/level/BattleSeams.h"
#include "game/player/RobotTarget.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class RobotBase;

// Builds the robots of each group from the tables, counts the living, starts them one frame after
// they appear, reacts to their deaths, picks the player's target, and clears them with the level.
class AIManager : public engine::Component, public ILevelRobots, public IRobotAim {
public:
    static AIManager* self;
    static inline int robotID = 0;

    std::vector<engine::Ref<RobotBase>> roobtList;
    std::vector<engine::Ref<RobotBase>> currentLevelAllRobot;
    int currentAICount = 0;
    std::vector<engine::Ref<engine::GameObject>> bloodList;
    std::vector<GameObjType> robotType;
    bool isNeedGroup3 = false;
    std::vector<engine::Vec3> AIStartPostion;
    int currentLevelID = 0;

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void onDestroy() override;

    void StartGame(int LevelId) override;
    void InitRobot(int LevelId, int Group);
    void RobotDeath();
    RoobtClassModel GetRoobt() const override;
    void ClearRobot() override;
    void SetAIStartPostion(std::vector<engine::Vec3> list) override { AIStartPostion = std::move(list); }
    void AddBlood(engine::GameObject* g) override;

private:
    // The group's robots start a frame after they appear; a group left without any moves on then.
    engine::Routine startNextFrame(std::vector<engine::Ref<RobotBase>> robots, int serial);
    // The group is done: the player runs on to the next group, or after the last one to the end.
    void GroupCleared();
    int m_groupSerial = 0; // counts groups made and levels cleared, so a stale start does nothing
};

} // namespace game
