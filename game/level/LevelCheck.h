#pragma once

#include "engine/core/Math.h"
#include "game/level/GroupPlan.h"
#include "game/level/LevelModels.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class PropCatalogue;

// A prop of a layout placed in the world: the level root and the "NavPosition" object of the
// battle scene both stand at the origin, unturned, so file positions are world positions.
struct PlacedProp {
    const LevelModel* model = nullptr;
    engine::Vec3 position{0};
    engine::Vec3 euler{0};
    engine::Vec3 scale{1};
};

// The answers the checker needs from the navigation surface of a layout; built by the caller from
// the placed props (the level checker builds the engine's navigation mesh).
class LevelNavigation {
public:
    virtual ~LevelNavigation() = default;
    // True when an agent can walk from `from` to `to` on the surface.
    virtual bool reachable(const engine::Vec3& from, const engine::Vec3& to) const = 0;
};

struct LevelCheckInput {
    const LevelFiles* files = nullptr;
    // The layout's groups as the plan gives them; null skips the comparison.
    const std::vector<GroupPlanEntry>* plan = nullptr;
    // Whether a name is a level prop of the template catalogue.
    std::function<bool(std::string_view)> isPropName;
    // Sizes of the props, for the placement checks; null skips them.
    const PropCatalogue* catalogue = nullptr;
    // Null skips the reachability checks.
    const LevelNavigation* navigation = nullptr;
};

struct LevelCheckSummary {
    int groups = 0;
    int props = 0;
    int playerPoints = 0;
    int robotPoints = 0;
    int dunPoints = 0;
    int robots = 0;
    // The smallest share of the screen's height that a robot standing on one of the layout's robot
    // points fills in its group's camera view, and where that point is.
    float smallestRobotShare = 0;
    int smallestRobotGroup = 0;
    int smallestRobotPoint = 0; // 1-based entry of the navigation file
};

// Checks one layout; on the first fault returns nothing and sets `error` to a message naming the
// file, the entry and what to change.
std::optional<LevelCheckSummary> CheckLevel(const LevelCheckInput& input, std::string& error);

class LocalModelManager;

// The robots of a layout's groups: row `designerId` of Level_RobotDesigner must give each of the
// `groups` groups at least one robot, each a Robot_role row whose `notes` names a robot template. A
// group without a robot could never be cleared. On the first fault returns false and `error` names
// the row, the group and the value.
bool CheckLevelRobots(LocalModelManager& tables, int designerId, int groups, std::string& error);

// The props of a layout in world space (vectors already read); false with `error` on a malformed one.
bool PlaceProps(const LevelFiles& files, std::vector<PlacedProp>& out, std::string& error);

// Ground footprint of a prop: the corners of its bounding box seen from above, world x and z.
struct GroundBox {
    engine::Vec2 center{0};
    engine::Vec2 halfSize{0};
    float yawDegrees = 0; // turn about the vertical axis
    bool contains(const engine::Vec2& p, float margin = 0) const;
    float distanceTo(const engine::Vec2& p) const;
};

} // namespace game
