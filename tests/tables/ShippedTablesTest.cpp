// The game's own tables: every sheet compiles and dumps back unchanged, and the content holds together
// the way the battles, the shop and the upgrade pages rely on.
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableCodec.h"
#include "game/tables/TableRules.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace game;
namespace fs = std::filesystem;

namespace {

// The sheets come from the source tree, while the fixture below reads what the build made of them,
// so the two sides can be compared.
const fs::path kSheets = fs::path(SC_SOURCE_DIR) / "content/tables";

// Reads in binary so that line endings and table bytes arrive unchanged for the byte-for-byte
// comparisons. A file that can't be opened gives an empty string rather than an error, so a
// missing file shows up later as a difference.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The tables as the game loads them: compiled by the build into the generated assets.
class ShippedTables : public ::testing::Test {
protected:
    // The tables are built on top of the resources, so resources has to stay declared before
    // tables: members are constructed in the order they are declared and destroyed in reverse.
    ShippedTables() : resources({fs::path(SC_BUILD_DIR) / "generated_assets"}), tables(resources) {}
    engine::Resources resources;
    LocalModelManager tables;
};

// Takes each codec's sheet through parse, compile, dump and parse again, then compares the cells.
// The ASSERTs come before the code that depends on them, because a failed one leaves the test
// before a missing stop, row or header can be used.
TEST(ShippedSheets, EverySheetCompilesAndDumpsBackToTheSameCells) {
    int sheets = 0;
    for (const TableCodec& codec : tableCodecs()) {
        const fs::path file = kSheets / (std::string(codec.name) + ".csv");
        ASSERT_TRUE(fs::exists(file)) << "every table of the game has a sheet: " << file;
        ++sheets;
        const std::string name = file.filename().string();
        const CsvSheet sheet = parseCsv(readFile(file), name);
        TableCompileResult compiled;
        ASSERT_NO_THROW(compiled = codec.compile(sheet, name)) << name;
        // The streamed message is evaluated only when the check fails, so front() is reached only
        // when there is a warning to show. The dump check below reads stop->message in the same
        // way.
        EXPECT_TRUE(compiled.warnings.empty()) << compiled.warnings.front();
        // Ties the build output to the sheet: a table file left over from an earlier sheet differs
        // here even though the sheet itself compiles.
        EXPECT_EQ(readFile(fs::path(SC_BUILD_DIR) / "generated_assets/Base/ExcelData" /
                           (std::string(codec.name) + ".bytes")),
                  std::string(compiled.bytes.begin(), compiled.bytes.end()))
            << "the build's table file is the sheet's: " << name;

        const TableDump dump = codec.dump(compiled.bytes);
        ASSERT_FALSE(dump.stop.has_value()) << dump.stop->message;
        const CsvSheet back = parseCsv(dump.csv, name);
        ASSERT_EQ(back.header, sheet.header) << name;
        ASSERT_EQ(back.rows.size(), sheet.rows.size()) << name;
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            // One index picks both the cell and the codec's column, so a shipped sheet has to list
            // its columns in the codec's order, although the compiler would accept another.
            for (size_t c = 0; c < codec.columns.size(); ++c) {
                const std::string& was = sheet.rows[r].cells[c];
                const std::string& now = back.rows[r].cells[c];
                // Floats are compared as values because the text may change on the way: a cell
                // written 2.50 may come back as 2.5 and still be the same number.
                if (codec.columns[c].second == ColumnType::Float) {
                    EXPECT_EQ(std::stof(was), std::stof(now)) << name << " line " << sheet.rows[r].line;
                } else {
                    EXPECT_EQ(was, now)
                        << name << " line " << sheet.rows[r].line << " " << codec.columns[c].first;
                }
            }
        }
    }
    // The loop walks the codecs and demands a sheet for each, so this pins the number of tables;
    // adding or removing a table means changing it.
    EXPECT_EQ(sheets, 15);
}

TEST_F(ShippedTables, LoadWithoutComplaint) {
    // Opened before the first getter, so that anything logged while these tables are fetched is
    // caught and fails the last check.
    engine::LogCapture log;
    EXPECT_EQ(tables.GetLevel_LevelIDModelInstance().GetAllElements().size(), 100u);
    EXPECT_FALSE(tables.GetLanguage_languagetableModelInstance().GetAllElements().empty());
    EXPECT_FALSE(tables.GetProduct_PropModelInstance().GetAllElements().empty());
    EXPECT_FALSE(tables.GetProduct_giftModelInstance().GetAllElements().empty());
    EXPECT_TRUE(log.lines().empty());
}

// Follows the ids from gun to bullet to effect, and from robot role to bullet, so that no
// reference along these chains ends at a row that isn't there.
TEST_F(ShippedTables, GunsShootTheirBulletsAndEveryBulletHasItsTemplates) {
    const auto& guns = tables.GetPlayerGuns_SkillPointModelInstance();
    const auto& styles = tables.GetBullet_styleModelInstance();
    const auto& effects = tables.GetBullet_effectModelInstance();
    // These stop the test on a missing row, since the next lines dereference both guns.
    ASSERT_NE(guns.GetElementById(1), nullptr);
    ASSERT_NE(guns.GetElementById(2), nullptr);
    EXPECT_EQ(guns.GetElementById(1)->bullet_id, 1000);
    EXPECT_EQ(guns.GetElementById(2)->bullet_id, 1001);
    for (const auto& gun : guns.GetAllElements()) {
        EXPECT_FALSE(gun.prefabname.empty());
        // The attack grows by add_power for each gun level above one, so zero would make a paid
        // upgrade change nothing.
        EXPECT_GT(gun.add_power, 0);
        ASSERT_NE(styles.GetElementById(gun.bullet_id), nullptr) << gun.id;
    }
    // Bullets the robot kinds fire by id: the laser's emphasised hit, the boomerang, the alternating pair.
    for (int id : {2, 7, 11, 12}) {
        EXPECT_NE(styles.GetElementById(id), nullptr) << id;
    }
    for (const auto& role : tables.GetRobot_roleModelInstance().GetAllElements()) {
        EXPECT_NE(styles.GetElementById(role.bulletid), nullptr) << "role " << role.id;
    }
    // Here bullet_style is a row id in the effect table. The effect must exist before its three
    // names are read, hence the ASSERT.
    for (const auto& style : styles.GetAllElements()) {
        const Bullet_effect* effect = effects.GetElementById(style.bullet_style);
        ASSERT_NE(effect, nullptr) << "bullet " << style.id;
        EXPECT_FALSE(effect->bulletName.empty() || effect->bulletFire.empty() ||
                     effect->bulletEffect.empty());
        EXPECT_GT(style.bullet_speed, 0) << style.id;
        EXPECT_GT(style.destoryTime, 0) << style.id;
        EXPECT_GT(style.power, 0) << style.id;
    }
}

TEST_F(ShippedTables, EveryRobotTemplateHasARoleAndOnlyBossesShowTheBossBar) {
    // With robot_1 to robot_30 added, the set holds 32 names. Robot1 and robot_1 are different
    // entries, as the comparison is case-sensitive and exact.
    std::set<std::string> templates = {"NewRobot", "Robot1"};
    for (int i = 1; i <= 30; ++i) {
        templates.insert("robot_" + std::to_string(i));
    }
    const std::set<std::string> bosses = {"robot_15", "robot_30"};
    std::set<std::string> used;
    for (const auto& role : tables.GetRobot_roleModelInstance().GetAllElements()) {
        EXPECT_TRUE(templates.contains(role.notes)) << "role " << role.id << " names " << role.notes;
        used.insert(role.notes);
        // Comparing the two truth values checks both directions: a boss template without type 1
        // fails, and so does an ordinary robot with it.
        EXPECT_EQ(role.type == 1, bosses.contains(role.notes)) << "role " << role.id;
        EXPECT_NE(tables.GetRobot_animModelInstance().GetElementById(role.action), nullptr) << role.id;
        EXPECT_NE(tables.GetRobot_gunModelInstance().GetElementById(role.gunid), nullptr) << role.id;
        EXPECT_GT(role.hp, role.fangyuli);
        EXPECT_GT(role.speed, 0);
        EXPECT_FALSE(role.mesh.empty() || role.material.empty());
    }
    // The loop has shown that the roles use no unknown template; equality adds that none is left
    // without a role. Several roles may share a template, because the set keeps a name once.
    EXPECT_EQ(used, templates);
}

TEST_F(ShippedTables, LevelsNameLayoutsWhoseGroupsAgreeWithTheGroupPlan) {
    // layout -> robots per group, from the plan the level files follow
    const CsvSheet plan =
        parseCsv(readFile(fs::path(SC_SOURCE_DIR) / "content/levels/groups.csv"), "groups.csv");
    // Both maps are keyed by layout, and their vectors hold one entry per group: the robots in it
    // and the shield bearers among them.
    std::map<int, std::vector<int>> planned;
    std::map<int, std::vector<int>> plannedShields;
    for (const auto& row : plan.rows) {
        const int layout = std::stoi(row.cells[0]);
        // The first lookup of a layout creates an empty vector, so its first row must be group 1,
        // the next group 2 and so on. The position in the vector can then stand for the group
        // number.
        ASSERT_EQ(std::stoi(row.cells[1]), static_cast<int>(planned[layout].size()) + 1) << "groups in order";
        planned[layout].push_back(std::stoi(row.cells[2]));
        plannedShields[layout].push_back(std::stoi(row.cells[3]));
    }
    ASSERT_EQ(planned.size(), 25u);

    const auto& roles = tables.GetRobot_roleModelInstance();
    const auto& designer = tables.GetLevel_RobotDesignerModelInstance();
    // The robots of each group of a designer row, every id checked against the robot table.
    const auto groupsOf = [&](int id) {
        std::vector<std::vector<const Robot_role*>> groups;
        const Level_RobotDesigner* row = designer.GetElementById(id);
        // An EXPECT with an early return stands in for ASSERT, which returns nothing and so can't
        // be used in a lambda that returns a value.
        EXPECT_NE(row, nullptr) << "designer row " << id;
        if (!row) {
            return groups;
        }
        // An entry that is not a role id is dropped by parseRobotGroups with a logged error, so a
        // quiet log is needed to know that the groups are complete.
        engine::LogCapture log;
        for (const std::vector<int>& ids : parseRobotGroups(*row)) {
            // The group is added before its robots are looked up, so an empty group still takes
            // its place and the groups keep their numbers.
            auto& robots = groups.emplace_back();
            for (int roleId : ids) {
                const Robot_role* role = roles.GetElementById(roleId);
                EXPECT_NE(role, nullptr) << "designer row " << id << " names role " << roleId;
                if (role) {
                    robots.push_back(role);
                }
            }
        }
        EXPECT_TRUE(log.lines().empty()) << "designer row " << id << ": " << log.lines().front().text;
        return groups;
    };
    // Gives one number per group, counting the robots that pick accepts. Groups of three and two
    // robots give {3, 2} with any, and {0, 1} with boss if only the last group holds one.
    const auto counts = [](const auto& groups, auto&& pick) {
        std::vector<int> n;
        for (const auto& g : groups) {
            n.push_back(static_cast<int>(std::count_if(g.begin(), g.end(), pick)));
        }
        return n;
    };
    const auto any = [](const Robot_role*) { return true; };
    const auto shield = [](const Robot_role* r) { return r->notes == "robot_13" || r->notes == "robot_28"; };
    const auto boss = [](const Robot_role* r) { return r->type == 1; };
    // Checks the designer rows against the plan by layout number. Vectors are compared whole, so a
    // different number of groups fails as well as a different count within one.
    for (const auto& [layout, robots] : planned) {
        const auto groups = groupsOf(layout);
        EXPECT_EQ(counts(groups, any), robots) << "layout " << layout;
        EXPECT_EQ(counts(groups, shield), plannedShields[layout]) << "shield bearers of layout " << layout;
        EXPECT_TRUE(robots.size() >= 2 && robots.size() <= 4) << layout;
    }

    const Level_LevelID* previous = nullptr;
    for (const Level_LevelID& level : tables.GetLevel_LevelIDModelInstance().GetAllElements()) {
        ASSERT_EQ(level.id, previous ? previous->id + 1 : 1) << "levels 1 to 100 in order";
        // Must stop the test: below, planned[level.levelid] would otherwise insert an empty plan,
        // and bosses.back() needs at least one group.
        ASSERT_TRUE(planned.contains(level.levelid))
            << "level " << level.id << " names layout " << level.levelid;
        // The first 25 levels each have the layout of their own number. With 25 layouts planned,
        // the later levels can only reuse these.
        if (level.id <= 25) {
            EXPECT_EQ(level.levelid, level.id);
        }
        // The coins of a group count the robots of the row found by the level's own number.
        EXPECT_EQ(counts(groupsOf(level.id), any), planned[level.levelid]) << "level " << level.id;
        // Level 10 with a three-group layout expects {0, 0, 1}, level 11 expects {0, 0, 0}. As the
        // robots come from the named layout, level 30 has to reuse a layout with a boss, which
        // means 5, 10, 15, 20 or 25.
        std::vector<int> bosses(planned[level.levelid].size(), 0);
        if (level.id % 5 == 0) {
            bosses.back() = 1;
        }
        EXPECT_EQ(counts(groupsOf(level.levelid), boss), bosses)
            << "one boss, last, in each chapter's last level " << level.id;
        EXPECT_GT(level.r_max, level.r_min) << "the coin draw excludes r_max, level " << level.id;
        EXPECT_GT(level.r_min, 0);
        EXPECT_GT(level.recover_hp, 0);
        // Rewards and robot buffs may stay level from one row to the next but may not drop.
        if (previous) {
            EXPECT_GE(level.r_min, previous->r_min) << level.id;
            EXPECT_GE(level.r_buffer_hp, previous->r_buffer_hp) << level.id;
            EXPECT_GE(level.r_buffer_power, previous->r_buffer_power) << level.id;
            EXPECT_GE(level.r_buffer_speed, previous->r_buffer_speed) << level.id;
            EXPECT_GE(level.recover_hp, previous->recover_hp) << level.id;
        }
        previous = &level;
    }
}

TEST_F(ShippedTables, PriceLaddersCoverEveryStepTheScreensCanAskFor) {
    const auto& ladder = tables.GetSkillPoint_SkillPointModelInstance().GetAllElements();
    ASSERT_EQ(ladder.size(), 100u);
    for (size_t i = 0; i < ladder.size(); ++i) {
        // Ids run from 1 without gaps, so a step's number is also its place in the table.
        EXPECT_EQ(ladder[i].id, static_cast<int>(i) + 1);
        EXPECT_GT(ladder[i].free_coin, 0);
        // With the strict rise below, this keeps the price climbing past the last row too, where
        // the fixed price takes over.
        EXPECT_LT(ladder[i].index, 100000) << "the price after the table is 100000";
        if (i > 0) {
            EXPECT_GT(ladder[i].index, ladder[i - 1].index);
        }
    }
    // Gun and armour levels: a row for every level, each unlocking with a chapter the level select
    // opens: its five cards of chapters 1 to 5 reach level 25 at most.
    static constexpr int kHighestReachableLevel = 25;
    // Generic because the gun and armour rows are different types that share id, coin and
    // min_level. A failed ASSERT leaves only the lambda, so the other table is still checked.
    const auto checkSteps = [](const auto& rows, const char* what) {
        ASSERT_FALSE(rows.empty());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].id, static_cast<int>(i) + 1) << what;
            if (i > 0) {
                EXPECT_GT(rows[i].coin, rows[i - 1].coin) << what << " " << rows[i].id;
                // Prices must rise strictly, but locks may repeat: a hundred or more rows share
                // thresholds between 0 and 25.
                EXPECT_GE(rows[i].min_level, rows[i - 1].min_level) << what << " " << rows[i].id;
            }
        }
        EXPECT_EQ(rows.front().min_level, 0) << what << ": the first upgrade is open from the start";
        // Since min_level never falls along the ladder, checking the last row shows that no row
        // asks for a level beyond reach.
        EXPECT_EQ(rows.back().min_level, kHighestReachableLevel)
            << what << ": the last lock opens with chapter 5";
        EXPECT_GE(rows.size(), 100u) << what << ": a long ladder after the last chapter";
    };
    checkSteps(tables.GetPlayerGuns_gun_coinModelInstance().GetAllElements(), "gun");
    checkSteps(tables.GetPlayerGuns_BulletproofModelInstance().GetAllElements(), "armour");
    for (const auto& armour : tables.GetPlayerGuns_BulletproofModelInstance().GetAllElements()) {
        EXPECT_GT(armour.addhp, 0);
    }
}

TEST_F(ShippedTables, TheShopSellsItsCoinPacksAndTheWeeklyPack) {
    const auto& products = tables.GetProduct_neigouModelInstance();
    // The row ids are pinned together with the product ids, so moving a pack to another row fails
    // here even if its contents stay the same.
    const std::vector<std::pair<int, std::string>> packs = {
        {5, "coin_5000"}, {6, "coin_50000"}, {7, "coin_150000"}};
    for (const auto& [row, product] : packs) {
        const Product_neigou* p = products.GetElementById(row);
        ASSERT_NE(p, nullptr) << row;
        EXPECT_EQ(p->product_id_android, product);
        EXPECT_EQ(p->product_id_ios, product);
        EXPECT_EQ(p->prop_id, 1) << "grants coins";
        // Dropping the five characters of "coin_" leaves the amount, so coin_5000 must grant 5000:
        // the product's name and its count can't drift apart.
        EXPECT_EQ(std::to_string(p->count), product.substr(5));
    }
    int weekly = 0;
    std::set<int> scenes;
    for (const auto& p : products.GetAllElements()) {
        // insert reports false in second when the value is already in the set, which is how a
        // repeated scene is found.
        EXPECT_TRUE(scenes.insert(p.tally_sence).second) << "each product reports its own scene";
        if (p.product_id_android == "weekly_pack_499") {
            ++weekly;
            EXPECT_NE(p.prop_id, 1) << "the pack's coins come from its card, not from the purchase";
        }
    }
    // Counted over the whole table, so both a missing pack and a second row selling it fail.
    EXPECT_EQ(weekly, 1);
}

} // namespace
