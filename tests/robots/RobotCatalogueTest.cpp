#include "engine/resources/Resources.h"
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
    auto text = engine::readFileText(std::filesystem::path(SC_SOURCE_DIR) / "content/robots/robots.json");
    return text ? json::parse(*text) : json();
}

struct FaultCase {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* message; // a piece of the error that points at the fault
};

TEST(RobotCatalogueTest, TheShippedCatalogueBuildsEveryResourceOnce) {
    std::string error;
    auto content = RobotContent::parseText(catalogue().dump(), error);
    ASSERT_TRUE(content) << error;
    std::set<std::string> paths;
    for (const auto& r : content->build()) {
        EXPECT_TRUE(paths.insert(r.path).second) << r.path << " twice";
    }
    for (const char* p : {"Prefabs/Role/Robot1", "Prefabs/Role/NewRobot", "Prefabs/Role/robot/juese_trooper",
                          "Prefabs/Role/Materials/grey_azure", "Prefabs/Role/Jiantou", "BulletPrefab/Bullet_Robot",
                          "BulletPrefab/Hit_Spark", "Prefabs/Gun/Gun_Rifle", "Prefabs/Pool/Throw_Smoke"}) {
        EXPECT_TRUE(paths.count(p)) << p;
    }
}

TEST(RobotCatalogueTest, FaultsAreNamedWithTheEntryToFix) {
    const FaultCase cases[] = {
        {"a missing section", [](json& j) { j.erase("bullets"); }, "\"bullets\" is missing"},
        {"a part on no bone", [](json& j) { j["models"]["rifleman"]["parts"].push_back({{"bone", "Tail"}}); },
         "model \"rifleman\""},
        {"an unknown rig", [](json& j) { j["models"]["heavy"]["rigs"] = json::array({"quadruped"}); }, "unknown rig"},
        {"a pose of no bone", [](json& j) { j["poses"]["Idle"]["keys"][0]["bones"]["Wing"] = json::object(); },
         "pose \"Idle\""},
        {"a material without its accent", [](json& j) { j["materials"].push_back("grey_plaid"); }, "grey_plaid"},
        {"a robot that is no template", [](json& j) { j["robots"].push_back({{"name", "robot_99"}, {"kind", "Robot1"}}); },
         "robot_99"},
        {"a robot listed twice", [](json& j) { j["robots"].push_back(j["robots"][0]); }, "listed twice"},
        {"a robot without a kind", [](json& j) { j["robots"][0].erase("kind"); }, "name the \"kind\""},
        {"a bullet part without a colour", [](json& j) { j["bullets"][0]["parts"][0].erase("color"); },
         "bullet \"Bullet_Rifle\""},
        {"a gun without its muzzle", [](json& j) { j["guns"][0].erase("muzzle"); }, "\"muzzle\""},
        {"a hit box without a size", [](json& j) { j["colliders"][0].erase("size"); }, "\"size\" or a \"radius\""},
        {"a bone before its parent",
         [](json& j) { std::swap(j["skeleton"][1], j["skeleton"][2]); }, "comes before its parent"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        json j = catalogue();
        c.breakIt(j);
        std::string error;
        EXPECT_FALSE(RobotContent::parseText(j.dump(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(RobotContent::parseText("{ not json", error));
    EXPECT_FALSE(error.empty());
}

TEST(RobotCatalogueTest, ARowNamingAnUnknownKindIsRefused) {
    std::string error;
    auto content = RobotContent::parseText(catalogue().dump(), error,
                                           [](const std::string& kind) { return kind != "RobotQuick"; });
    EXPECT_FALSE(content);
    EXPECT_NE(error.find("kind \"RobotQuick\""), std::string::npos) << error;
}

} // namespace
