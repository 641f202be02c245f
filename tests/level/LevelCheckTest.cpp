/*
 * Checks the rules a level layout must meet before it can be played, and those for the robots each
 * of its groups spawns. The first fixture starts from a small sound layout, breaks one thing at a
 * time, and looks for the part of the error that names the fault. Navigation is replaced by a fake
 * with listed gaps, so no walkable surface has to be built. The second fixture writes its own
 * designer rows and a longer role table to a temporary folder, and asks for one row at a time.
 */
#include "support/TableOverlay.h"
#include "support/TempDir.h"

#include "engine/resources/Resources.h"
#include "game/level/CameraFraming.h"
#include "game/level/LevelCheck.h"
#include "game/level/PropCatalogue.h"
#include "game/tables/LocalModelManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace game;
using engine::Vec3;

namespace {

// Just enough for the small level: a crate 1 wide, 1.1 high and 2 deep, and a floor tile 10 by 10.
// A name outside these two counts as an unknown prop.
PropCatalogue testCatalogue() {
    std::string error;
    auto c = PropCatalogue::parseText(R"({
      "shapes": {"box": [{"center": [0, 0.5, 0], "size": [1, 1, 1]}]},
      "props": [
        {"name": "b_001", "theme": "depot", "kind": "crate", "role": "cover", "shape": "box", "size": [1, 1.1, 2], "color": "#8A6A48", "hp": 15},
        {"name": "K_dimian_a_001", "theme": "depot", "kind": "floor", "role": "floor", "shape": "box", "size": [10, 0.1, 10], "color": "#6E6C66", "hp": 30}
      ]})",
                                      error);
    EXPECT_TRUE(c) << error;
    return *c;
}

// Props are unrotated, do not move and have 15 hp. Positions pass through WriteVector3, so they
// are stored as texts, as in the level files.
LevelModel prop(int id, const char* name, Vec3 pos, int group, Vec3 scale = Vec3(1)) {
    return {WriteVector3(pos), WriteVector3(Vec3(0)), WriteVector3(scale), 15, name, id, false, group};
}

// Each point belongs to group 1, and env is the id of the prop it takes cover behind.
NavModel point(Vec3 pos, int env, bool isRobot, const char* type = "None") {
    return {WriteVector3(pos), env, isRobot, 1, type};
}

// One group: two crates for the player, two for the robots, a shield spot between.
LevelFiles smallLevel() {
    LevelFiles f;
    f.name = "level_1";
    // The cases below edit these entries by index, so their order matters: index 2 is prop 3 in
    // the messages. The floor, 10 by 10 scaled by 3 and 2, reaches from x -25 to 5 and from z -10
    // to 10, with its top at height 0.
    f.environment.modelList = {
        prop(1, "K_dimian_a_001", {-10, -0.1f, 0}, 0, {3, 1, 2}),
        prop(2, "b_001", {-3, 0, -1.5f}, 1),
        prop(3, "b_001", {-3, 0, 1.5f}, 1),
        prop(4, "b_001", {-13, 0, -1.5f}, 1),
        prop(5, "b_001", {-13, 0, 1.5f}, 1),
    };
    f.environment.robotCount = 2;
    f.environment.endPosition = WriteVector3({-20, 0, 0});
    // Each standing point is 1.05 from the middle of its crate, on the side away from the enemy:
    // players at x -1.95 behind crates at -3, robots at -14.05 behind crates at -13. The fifth
    // point is the shield spot and is counted apart from the robot points.
    f.nav.modelList = {
        point({-1.95f, 0, -1.5f}, 2, false), point({-1.95f, 0, 1.5f}, 3, false),
        point({-14.05f, 0, -1.5f}, 4, true), point({-14.05f, 0, 1.5f}, 5, true),
        point({-10, 0, 0}, 4, true, "Dun"),
    };
    // One group needs two positions, its own and the end; the end is the same spot as endPosition.
    f.group.modelList = {{WriteVector3({0, 0, 0})}, {WriteVector3({-20, 0, 0})}};
    f.aiStart.modelList = {{WriteVector3({-18, 0, 0})}};
    f.camera.modelList = {{WriteVector3(CameraPointFor({0, 0, 0}))}};
    return f;
}

// A walkable surface that is open everywhere except between the listed pairs of spots.
struct FakeNavigation : LevelNavigation {
    // Pairs are directed: blocking a to b leaves b to a open.
    std::vector<std::pair<Vec3, Vec3>> blocked;
    bool reachable(const Vec3& from, const Vec3& to) const override {
        for (const auto& [a, b] : blocked) {
            // Positions have been through decimal texts, so they are matched within 0.01 and not
            // exactly.
            if (glm::distance(a, from) < 0.01f && glm::distance(b, to) < 0.01f) {
                return false;
            }
        }
        return true;
    }
};

class LevelCheckTest : public ::testing::Test {
protected:
    std::optional<LevelCheckSummary> check(const LevelFiles& files, std::string& error) {
        // The input holds plain pointers to the caller's files and to the fixture's members, so it
        // lives just for this call.
        LevelCheckInput in;
        in.files = &files;
        in.plan = &plan;
        in.catalogue = &catalogue;
        in.isPropName = [this](std::string_view n) { return catalogue.find(n) != nullptr; };
        in.navigation = &navigation;
        return CheckLevel(in, error);
    }

    PropCatalogue catalogue = testCatalogue();
    // One group of 2 robots and 1 shield, which smallLevel matches with two robot points and one
    // "Dun" point.
    std::vector<GroupPlanEntry> plan{{2, 1}};
    FakeNavigation navigation;
};

TEST_F(LevelCheckTest, ASoundLayoutPasses) {
    std::string error;
    auto summary = check(smallLevel(), error);
    ASSERT_TRUE(summary) << error;
    EXPECT_EQ(summary->groups, 1);
    // The floor counts as a prop too: one floor and four crates.
    EXPECT_EQ(summary->props, 5);
    EXPECT_EQ(summary->playerPoints, 2);
    EXPECT_EQ(summary->robotPoints, 2);
    EXPECT_EQ(summary->dunPoints, 1);
    // The smallest standing robot is the one on the farthest robot point.
    EXPECT_GE(summary->smallestRobotShare, CameraFraming::kLeastRobotShare);
    // The robot points lie at x -14.05, farther from the camera than -10, so the robot there must
    // look smaller.
    EXPECT_LT(summary->smallestRobotShare, StandingRobotShare(CameraPointFor({0, 0, 0}), {-10, 0, 0}));
    EXPECT_EQ(summary->smallestRobotGroup, 1);
    // Points are counted from 1 through the whole nav list, player points included, so index 2 is
    // point 3.
    EXPECT_EQ(summary->smallestRobotPoint, 3);
}

TEST_F(LevelCheckTest, NamesTheFirstBrokenReference) {
    const struct {
        const char* what;
        std::function<void(LevelFiles&)> breakIt;
        const char* expected;
    } cases[] = {
        {"unknown prop", [](LevelFiles& f) { f.environment.modelList[2].name = "car_99"; },
         "LevelData/Enviroment/level_1: prop 3 (id 3, 'car_99') names no level prop template"},
        {"missing cover", [](LevelFiles& f) { f.nav.modelList[1].EnvironmentID = 99; },
         "LevelData/Nav/level_1: point 2 names EnvironmentID 99"},
        {"same id twice", [](LevelFiles& f) { f.environment.modelList[4].id = 2; },
         "repeats the id of prop 2"},
        {"too few robot points", [](LevelFiles& f) { f.nav.modelList.erase(f.nav.modelList.begin() + 3); },
         "group 1 has 1 robot points for 2 robots"},
        {"too few player points", [](LevelFiles& f) { f.nav.modelList.erase(f.nav.modelList.begin()); },
         "group 1 has 1 player points"},
        {"no shield spot", [](LevelFiles& f) { f.nav.modelList.pop_back(); },
         "0 \"Dun\" points for 1 shield"},
        {"unknown type", [](LevelFiles& f) { f.nav.modelList[0].type = "Shield"; },
         "write \"None\" or \"Dun\""},
        {"point in a prop",
         [](LevelFiles& f) {
             // Crate 2 covers x -3.5 to -2.5 and z -2.5 to -0.5, so this spot is inside it.
             f.nav.modelList[0].position = WriteVector3({-3, 0, -1.2f});
         },
         "stands inside prop id 2 'b_001'"},
        {"cover far away", [](LevelFiles& f) { f.nav.modelList[0].EnvironmentID = 3; },
         "m from its cover, prop id 3"},
        {"cover on the wrong side",
         [](LevelFiles& f) {
             // This is 1.1 from the crate's middle, about as near as before but on the player's
             // side, so distance is not the fault found.
             f.nav.modelList[2].position = WriteVector3({-11.9f, 0, -1.5f});
         },
         "point 3 (robot) stands on the wrong side of its cover"},
        {"group of a prop", [](LevelFiles& f) { f.environment.modelList[1].group = 2; },
         "belongs to group 2"},
        {"robot count", [](LevelFiles& f) { f.environment.robotCount = 3; }, "robotCount is 3"},
        {"no end", [](LevelFiles& f) { f.group.modelList.pop_back(); }, "one more for the end"},
        {"no camera", [](LevelFiles& f) { f.camera.modelList.clear(); }, "0 camera points for 1 groups"},
        {"camera looks away",
         [](LevelFiles& f) {
             // The view runs towards -x, so from x -30 the player at 0 is behind the camera.
             f.camera.modelList[0].position = WriteVector3({-30, 5, 0});
         },
         "camera point 1 at (-30, 5, 0) does not show the player"},
        {"camera misses a robot",
         [](LevelFiles& f) {
             // The point and its crate move together, which keeps the cover rules satisfied and
             // leaves the camera's narrow lane as the fault.
             f.nav.modelList[3].position = WriteVector3({-14.05f, 0, 9});
             f.environment.modelList[4].position = WriteVector3({-13, 0, 9});
         },
         "does not show a robot standing on point 4"},
        {"camera puts the player high",
         [](LevelFiles& f) {
             // Lowering the camera by 5 makes the player appear higher in the picture, away from
             // the bottom.
             f.camera.modelList[0].position = WriteVector3(CameraPointFor({0, 0, 0}) - Vec3(0, 5, 0));
         },
         "does not show the player near the bottom of the screen at point 1"},
        {"robot too far to read",
         [](LevelFiles& f) {
             // Again the crate moves along with the point, so the robot's size on the screen is
             // what fails.
             f.nav.modelList[3].position = WriteVector3({-25.05f, 0, 1.5f});
             f.environment.modelList[4].position = WriteVector3({-24, 0, 1.5f});
         },
         "shows a robot standing on point 4 of LevelData/Nav/level_1 at (-25.05, 0, 1.5) only 11.0 % of the "
         "screen's height tall"},
        {"robots start out of sight",
         [](LevelFiles& f) {
             f.aiStart.modelList[0].position = WriteVector3({-18, 0, 9});
         },
         "does not show the robots' start point 1 at (-18, 0, 9)"},
        {"prop in the camera's line",
         [](LevelFiles& f) {
             // The crate becomes 1.1 x 3.5 = 3.85 high and stands at x -8 on the same z as point
             // 3, between it and the camera. Id 9 is unused, so the repeated id rule stays quiet.
             f.environment.modelList.push_back(prop(9, "b_001", {-8, 0, -1.5f}, 0, {1, 3.5f, 1}));
         },
         "prop id 9 'b_001' hides the head of a robot standing on point 3"},
        {"bad number",
         [](LevelFiles& f) {
             f.environment.modelList[0].scale = {"3", "one", "2"};
         },
         "prop 1 (id 1) scale element 2 \"one\" is not a decimal number"},
        {"huge scale",
         [](LevelFiles& f) {
             // 1e30 still fits in a float, so it reads as a number and is refused by the range
             // rule.
             f.environment.modelList[0].scale = {"1e30", "1", "2"};
         },
         "LevelData/Enviroment/level_1: prop 1 (id 1) scale element 1 \"1e30\" is out of range"},
        {"far point",
         [](LevelFiles& f) {
             f.nav.modelList[2].position = {"-14", "0", "-1e9"};
         },
         "LevelData/Nav/level_1: point 3 position element 3 \"-1e9\" is out of range"},
        {"end inside a prop",
         [](LevelFiles& f) {
             // The end now lies in the middle of crate 5.
             f.group.modelList[1].position = WriteVector3({-13, 0, 1.5f});
         },
         "group position 2"},
    };
    for (const auto& c : cases) {
        // A fresh layout for each case keeps one fault from hiding behind another.
        LevelFiles files = smallLevel();
        c.breakIt(files);
        std::string error;
        EXPECT_FALSE(check(files, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(LevelCheckTest, RefusesALayoutThePlayerCannotWalk) {
    std::string error;
    navigation.blocked = {{{0, 0, 0}, {-20, 0, 0}}};
    EXPECT_FALSE(check(smallLevel(), error));
    EXPECT_NE(error.find("level_1 group 1 to the end: no walkable way from (0, 0, 0) to (-20, 0, 0)"),
              std::string::npos)
        << error;

    // This replaces the earlier gap: the way to the end is open again, and now the robots' start
    // cannot reach the shield spot, which is point 5.
    navigation.blocked = {{{-18, 0, 0}, {-10, 0, 0}}};
    EXPECT_FALSE(check(smallLevel(), error));
    EXPECT_NE(error.find("point 5 (robot)"), std::string::npos) << error;
}

TEST_F(LevelCheckTest, DisagreementWithTheGroupPlanIsAFault) {
    // The second entry has no group in the layout, so the counts 1 and 2 disagree.
    plan = {{2, 1}, {3, 0}};
    std::string error;
    EXPECT_FALSE(check(smallLevel(), error));
    EXPECT_NE(error.find("the layout has 1 groups but the group plan gives it 2"), std::string::npos)
        << error;
}

// Designer rows of our own over the shipped role table: what each group of a layout spawns.
class LevelRobotsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so no row may be asked of tables until both
    // files are written. In an index, | separates groups and a comma separates robots.
    LevelRobotsTest() {
        testing_support::writeTable(dir.path(), "Level_RobotDesigner",
                                    "id,notes,index\n"
                                    "1,sound,\"1,1|1,2\"\n"
                                    "2,one group short,\"1,2\"\n"
                                    "3,an empty group,\"1,2|\"\n"
                                    "4,an empty group first,\"|1,2\"\n"
                                    "5,an unknown role,\"1,999|2\"\n"
                                    "6,not a number,\"1,x|2\"\n"
                                    "7,a prop as a robot,\"1|90\"\n");
        std::string roles =
            *engine::readFileText(std::filesystem::path(SC_SOURCE_DIR) / "content/tables/Robot_role.csv");
        // Adds role 90, whose template car_01 is a prop. The row stands on its own only if the
        // shipped text ends with a line break.
        roles += "90,Crate,rifleman,grey_orange,1,car_01,240,0,0,5,3.5,1,1,0\n";
        testing_support::writeTable(dir.path(), "Robot_role", roles);
    }

    bool check(int row, int groups, std::string& error) {
        return CheckLevelRobots(tables, row, groups, error);
    }

    // Declaration order matters: resources needs the folder's path and tables needs resources.
    // Destruction runs the other way, so the folder goes last.
    testing_support::TempDir dir;
    engine::Resources resources{{dir.path(), std::filesystem::path(SC_BUILD_DIR) / "generated_assets"}};
    LocalModelManager tables{resources};
};

TEST_F(LevelRobotsTest, EveryGroupNeedsRobotsOfKnownRolesAndTemplates) {
    std::string error;
    // "1,1|1,2" gives two groups of two robots, which fits a layout of 2 groups.
    EXPECT_TRUE(check(1, 2, error)) << error;
    // An empty part at either end of an index still counts as a group, so "1,2|" passes the count
    // of 2 and fails for its empty second group. Row 8 is not in the table at all.
    const struct {
        int row;
        const char* expected;
    } cases[] = {
        {2, "Level_RobotDesigner row 2: the index \"1,2\" gives 1 groups of robots, but the layout has 2 "
            "groups"},
        {3, "Level_RobotDesigner row 3: group 2 of the index \"1,2|\" lists no robot, so it could never be "
            "cleared"},
        {4, "Level_RobotDesigner row 4: group 1 of the index \"|1,2\" lists no robot"},
        {5, "Level_RobotDesigner row 5: group 1 names the robot role 999, which Robot_role has no row for"},
        {6, "Level_RobotDesigner row 6: group 1 names robot 'x', which is not a role id"},
        {7, "Robot_role row 90 (group 2 of Level_RobotDesigner row 7) names the template 'car_01', which is "
            "not a "
            "robot template"},
        {8, "Level_RobotDesigner has no row 8"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(check(c.row, 2, error)) << c.row;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace
