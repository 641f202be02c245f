#pragma once

#include "game/tables/TableRows.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The robot role ids of each group of a `Level_RobotDesigner.index` text: groups split at "|", ids at
// ",". "1,1,2|3,3" is two groups, {1, 1, 2} and {3, 3}; "5" is one group with one robot of role 5; "1|" is
// a group of one robot and an empty one. An id
// that is not a decimal number is skipped: logged with the designer row it came from, or, when `fault`
// is given, described there (the first one only) without a log.
std::vector<std::vector<int>> parseRobotGroups(const Level_RobotDesigner& row, std::string* fault = nullptr);

// The number of robots in group `group` (counted from 1) of the row, as the coins of a cleared group
// count them; 0 when the row has no such group.
int groupRobotCount(const Level_RobotDesigner& row, int group);

// A player's gun at `level` (1 or more): its bullet's power plus `add_power` for each level above 1.
int gunAttack(const PlayerGuns_SkillPoint& gun, const Bullet_style& bullet, int level);

} // namespace game
