#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <optional>
#include <string_view>
#include <vector>

namespace game {

enum class NavType : int { None = 0, Dun = 1 };
std::optional<NavType> NavTypeFromName(std::string_view name);

// A navigation point of the level: a running or cover point of the player or of a robot, given its
// cover by one prop.
class NavBase : public engine::Component {
public:
    int EnvironmentID = 0;
    bool isRobot = false;
    bool canNav = true;
    bool haveRole = false;
    int groupID = 0;
    NavType type = NavType::None;

    void start() override;
    void onDestroy() override;
    void InitData() {
        canNav = true;
        haveRole = false;
    }
    void Destroy();

private:
    bool m_observing = false;
};

// Every navigation point of the loaded level, in file order.
class NavPositionController : public engine::Component {
public:
    static NavPositionController* self;
    std::vector<engine::Ref<NavBase>> navList;

    void awake() override { self = this; }
    void onDestroy() override;

    void SetNavPos(NavBase* nav) { navList.push_back(nav); }
    void Clear();
    NavBase* GetPlayerNav(const engine::Vec3& pos) const;
    NavBase* GetRobotNav(const engine::Vec3& pos) const;
    NavBase* GetDunPosition(const engine::Vec3& pos) const;
};

// The group positions of the loaded level; the last one is the level's end.
class BuffPostionController : public engine::Component {
public:
    static BuffPostionController* self;
    std::vector<engine::Vec3> buffPositionList;

    void awake() override { self = this; }
    void onDestroy() override {
        if (self == this) {
            self = nullptr;
        }
    }
    void SetBuffPostion(std::vector<engine::Vec3> list) { buffPositionList = std::move(list); }
};

} // namespace game
