#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The group plan of the layouts (content/levels/groups.csv): for each layout, in fighting order,
// how many robots each group spawns and how many of them carry shields. The layouts and the robot
// designer table both follow it.
struct GroupPlanEntry {
    int robots = 0;
    int shields = 0;
};

using GroupPlan = std::map<int, std::vector<GroupPlanEntry>>; // layout number -> its groups

// Parses the sheet "layout,group,robots,shields" (header first). Groups of a layout must be listed
// 1, 2, 3, ... without gaps; robots at least 1; shields from 0 to robots. On a fault returns
// nothing and `error` names the line and the column.
std::optional<GroupPlan> ParseGroupPlan(std::string_view text, std::string& error);

} // namespace game
