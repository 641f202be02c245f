#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class EnvironmentBase;

// The level loader: maps the level number to its layout, places the props and the navigation
// points, hands the group, robot and camera positions to their users, and counts the level and the
// group being fought.
class LevelDesigner : public engine::Component {
public:
    static LevelDesigner* self;
    // A chapter is five levels in a row; its last one ends the chapter with the results.
    static constexpr int kLevelsPerChapter = 5;

    bool DebugLog = true;
    int LevelID = 1;
    engine::Ref<engine::GameObject> navPos;
    std::vector<engine::Ref<EnvironmentBase>> environmentList;
    std::map<int, engine::Ref<EnvironmentBase>> environmenDic;
    int robotCount = 0;
    engine::Ref<engine::GameObject> playerEndPosition;
    int realyLevel = 1;
    std::vector<int> levelRandom;
    int levelGroup = 1;
    int maxLevelGroup = 0;
    float StartTime = 0;
    float EndTime = 0;
    // Why the last load failed ("" after a good one): a missing or broken level file or table row.
    std::string loadError;

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void onDestroy() override;

    // Begins a battle at the current LevelID. False when the level cannot be loaded (logged).
    bool StartGame();
    bool InitData();
    int RandomLevel();
    bool ReadLevelData(int lv);
    void InitRobot();
    void NextGroup();
    bool NextLevel();
    bool ResetLevel();
    void ClearAll();
    void Clear();
};

} // namespace game
