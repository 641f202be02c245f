/*
 * Checks the small rules that turn table rows into battle figures: splitting a designer row's
 * index into groups of role ids, counting a group's robots, and working out a gun's attack. Rows
 * are built in memory, so no table file is needed.
 */
#include "game/tables/TableRules.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

Level_RobotDesigner designer(std::string index) {
    Level_RobotDesigner row;
    row.id = 12;
    row.index = std::move(index);
    return row;
}

TEST(TableRules, TheDesignerIndexSplitsIntoGroupsOfRoles) {
    using Groups = std::vector<std::vector<int>>;
    const std::vector<std::pair<std::string, Groups>> cases = {
        {"5", {{5}}},
        {"1,1,2|3,3", {{1, 1, 2}, {3, 3}}},
        {"17|4,30,31", {{17}, {4, 30, 31}}},
        {"1|", {{1}, {}}}, // an empty group is no malformed robot: the level loader refuses it
    };
    for (const auto& [index, groups] : cases) {
        engine::LogCapture log;
        EXPECT_EQ(parseRobotGroups(designer(index)), groups) << index;
        EXPECT_TRUE(log.lines().empty()) << index;
    }
    EXPECT_EQ(groupRobotCount(designer("1,1,2|3,3"), 1), 3);
    // Groups are numbered from 1; a number past the last group counts as 0 robots.
    EXPECT_EQ(groupRobotCount(designer("1,1,2|3,3"), 2), 2);
    EXPECT_EQ(groupRobotCount(designer("1,1,2|3,3"), 3), 0);
    EXPECT_EQ(groupRobotCount(designer("5"), 1), 1);
    EXPECT_EQ(groupRobotCount(designer("1|"), 2), 0);
}

TEST(TableRules, ARobotThatIsNotARoleIdIsLeftOutWithAnError) {
    engine::LogCapture log;
    // Two errors: the x, and the empty entry after the last comma. The entries around them are
    // kept.
    EXPECT_EQ(parseRobotGroups(designer("1,x,2|3,")), (std::vector<std::vector<int>>{{1, 2}, {3}}));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "row 12: group 1 names robot 'x'"));
}

TEST(TableRules, AGunGainsItsAddPowerForEachLevelAboveOne) {
    PlayerGuns_SkillPoint gun;
    gun.add_power = 4;
    Bullet_style bullet;
    bullet.power = 30;
    EXPECT_EQ(gunAttack(gun, bullet, 1), 30);
    // 30 + 4 * (3 - 1) = 38; at level 1 nothing is added.
    EXPECT_EQ(gunAttack(gun, bullet, 3), 38);
}

} // namespace
