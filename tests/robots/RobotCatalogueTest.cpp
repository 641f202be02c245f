/*
 * Checks the robot catalogue in robots.json and the list of robot kinds the game accepts. The JSON
 * is read afresh, handed to RobotContent::parseText as text, and the resources built from it are
 * inspected by path and content. For the fault tests a fresh copy is damaged in one way, and the
 * parser has to refuse it with an error that points at the damage. The last test compares the kind
 * list with the components registered in the engine, so the two cannot drift apart unnoticed.
 */
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/app/GameComponents.h"
#include "game/robots/RobotBase.h"
#include "game/robots/RobotContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <set>

using namespace game;
using nlohmann::json;

namespace {

json catalogue() {
    // An unreadable file gives a null json, while a file that is not valid JSON makes json::parse
    // throw. Each call returns its own copy, which a caller may change freely.
    auto text = engine::readFileText(std::filesystem::path(SC_SOURCE_DIR) / "content/robots/robots.json");
    return text ? json::parse(*text) : json();
}

struct FaultCase {
    const char* what;
    // Damages the copy in place. It relies on the entries it touches being in the catalogue, such
    // as the "rifleman" model or the "Idle" pose.
    std::function<void(json&)> breakIt;
    const char* message; // a piece of the error that points at the fault
};

TEST(RobotCatalogueTest, TheShippedCatalogueBuildsEveryResourceOnce) {
    std::string error;
    auto content = RobotContent::parseText(catalogue().dump(), error);
    ASSERT_TRUE(content) << error;
    std::set<std::string> paths;
    for (const auto& r : content->build()) {
        // insert() reports false in its second member when the path is already in the set, which
        // is how a duplicate shows.
        EXPECT_TRUE(paths.insert(r.path).second) << r.path << " twice";
    }
    for (const char* p :
         {"Prefabs/Role/Robot1", "Prefabs/Role/NewRobot", "Prefabs/Role/robot/juese_trooper",
          "Prefabs/Role/Materials/grey_azure", "Prefabs/Role/Jiantou", "BulletPrefab/Bullet_Robot",
          "BulletPrefab/Hit_Spark", "Prefabs/Gun/Gun_Rifle", "Prefabs/Pool/Throw_Smoke"}) {
        EXPECT_TRUE(paths.count(p)) << p;
    }
}

// Robots read at a glance against the props: every body has a lit visor, every material an accent
// rim light, and no accent is the player's own warm orange.
TEST(RobotCatalogueTest, EveryRobotHasALitVisorAnAccentRimAndNoneWearsThePlayersColour) {
    std::string error;
    auto content = RobotContent::parseText(catalogue().dump(), error);
    ASSERT_TRUE(content) << error;
    // Counts the parts whose name begins with "Glow" in a node and everything below it; rfind with
    // position 0 tests the prefix only. A node "Head" with one child "GlowEye" gives 0 + 1 = 1. It
    // is a std::function because the lambda has to call itself.
    std::function<int(const json&)> glowParts = [&](const json& node) {
        int n = node.value("name", std::string()).rfind("Glow", 0) == 0 ? 1 : 0;
        for (const auto& child : node.value("children", json::array())) {
            n += glowParts(child);
        }
        return n;
    };
    int bodies = 0, materials = 0;
    for (const auto& r : content->build()) {
        if (r.path.rfind("Prefabs/Role/robot/juese_", 0) == 0) {
            ++bodies;
            EXPECT_GE(glowParts(r.json), 1) << r.path << " has a visor";
        } else if (r.path.rfind("Prefabs/Role/Materials/", 0) == 0) {
            ++materials;
            ASSERT_TRUE(r.json.contains("_RimColor")) << r.path;
            const std::string rim = r.json["_RimColor"], accent = r.json["_AccentColor"];
            // The first seven characters are the colour and the two after them the strength, so a
            // rim "#12AB34CC" matches an accent "#12AB34".
            EXPECT_EQ(rim.substr(0, 7), accent.substr(0, 7)) << r.path << ": the rim is the accent";
            EXPECT_EQ(rim.size(), 9u) << r.path << ": with its strength";
            engine::Color c;
            ASSERT_TRUE(engine::parseHexColor(accent, c));
            // FF6800 gives r 1.0, g 0.41 and b 0, which falls inside these bounds. A red with g
            // below 0.3 or a yellow with g above 0.65 falls outside.
            const bool warmOrange = c.r > 0.8f && c.g > 0.3f && c.g < 0.65f && c.b < 0.3f;
            EXPECT_FALSE(warmOrange) << r.path << " wears the player's orange " << accent;
        }
    }
    // Without these minimums the test would also pass if no path matched either prefix and nothing
    // had been checked.
    EXPECT_GE(bodies, 6);
    EXPECT_GE(materials, 30);
}

TEST(RobotCatalogueTest, FaultsAreNamedWithTheEntryToFix) {
    const FaultCase cases[] = {
        {"a missing section", [](json& j) { j.erase("bullets"); }, "\"bullets\" is missing"},
        {"a part on no bone",
         [](json& j) {
             j["models"]["rifleman"]["parts"].push_back({{"bone", "Tail"}});
         },
         "model \"rifleman\""},
        {"an unknown rig", [](json& j) { j["models"]["heavy"]["rigs"] = json::array({"quadruped"}); },
         "unknown rig"},
        {"a pose of no bone",
         [](json& j) { j["poses"]["Idle"]["keys"][0]["bones"]["Wing"] = json::object(); }, "pose \"Idle\""},
        {"a material without its accent", [](json& j) { j["materials"].push_back("grey_plaid"); },
         "grey_plaid"},
        {"a robot that is no template",
         [](json& j) {
             // The row does carry a kind, so the error has to come from the name that matches no
             // template.
             j["robots"].push_back({{"name", "robot_99"}, {"kind", "Robot1"}});
         },
         "robot_99"},
        {"a robot listed twice", [](json& j) { j["robots"].push_back(j["robots"][0]); }, "listed twice"},
        {"a robot without a kind", [](json& j) { j["robots"][0].erase("kind"); }, "name the \"kind\""},
        {"a bullet part without a colour", [](json& j) { j["bullets"][0]["parts"][0].erase("color"); },
         "bullet \"Bullet_Rifle\""},
        {"a gun without its muzzle", [](json& j) { j["guns"][0].erase("muzzle"); }, "\"muzzle\""},
        {"a hit box without a size", [](json& j) { j["colliders"][0].erase("size"); },
         "\"size\" or a \"radius\""},
        {"a bone before its parent", [](json& j) { std::swap(j["skeleton"][1], j["skeleton"][2]); },
         "comes before its parent"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one fault from hiding behind the one before it.
        json j = catalogue();
        c.breakIt(j);
        std::string error;
        EXPECT_FALSE(RobotContent::parseText(j.dump(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    // Text that is no JSON at all has to come back as an error too; an exception leaving parseText
    // would fail the test.
    EXPECT_FALSE(RobotContent::parseText("{ not json", error));
    EXPECT_FALSE(error.empty());
}

TEST(RobotCatalogueTest, ARowNamingAnUnknownKindIsRefused) {
    std::string error;
    // The third argument decides which kinds are known. Refusing just "RobotQuick" proves that the
    // parser asks it and names the kind it refused.
    auto content = RobotContent::parseText(catalogue().dump(), error,
                                           [](const std::string& kind) { return kind != "RobotQuick"; });
    EXPECT_FALSE(content);
    EXPECT_NE(error.find("kind \"RobotQuick\""), std::string::npos) << error;
}

// robotgen checks the catalogue's kinds against the list alone; the list must be exactly the robot
// components the game registers.
TEST(RobotCatalogueTest, TheKindListIsEveryRobotComponentOfTheGame) {
    // The registry has to be filled before its names are read.
    registerGameComponents();
    std::set<std::string> robots;
    for (const std::string& name : engine::ComponentRegistry::names()) {
        // The registry gives only names, so one component of each is created and the cast tells
        // whether it is a robot.
        const auto component = engine::ComponentRegistry::create(name);
        if (dynamic_cast<RobotBase*>(component.get())) {
            robots.insert(name);
        }
    }
    // A set drops duplicates, so the comparison finds missing and surplus kinds, and the size
    // check below finds a kind that is listed twice.
    const std::set<std::string> listed(RobotContent::Kinds().begin(), RobotContent::Kinds().end());
    EXPECT_EQ(listed, robots);
    EXPECT_EQ(listed.size(), RobotContent::Kinds().size()) << "a kind is listed twice";
    EXPECT_TRUE(RobotContent::IsKind("RobotLaser"));
    EXPECT_FALSE(RobotContent::IsKind("Player"));
}

} // namespace
