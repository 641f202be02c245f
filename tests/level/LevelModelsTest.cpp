/*
 * Checks how a level's JSON files become typed models, from single texts up to a whole layout.
 * Parsing maps fields by name and refuses wrong types, ReadVector3 and WriteVector3 convert
 * between vectors and lists of decimal texts, and LoadLevelFiles gathers the five files of a
 * layout number and checks their ranges and counts. The loading tests write real files to
 * temporary folders. Failures are judged by error text, which should lead a level designer to the
 * file, entry and value at fault.
 */
#include "support/TempDir.h"

#include "engine/resources/Resources.h"
#include "game/level/LevelModels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

using namespace game;

namespace {

// Shared by several tests. The first prop's id 4 is the one the nav entries below refer to, and
// the second prop's position has a fourth number on purpose.
constexpr const char* kEnvironment = R"({
  "modelList": [
    {"position":["1.5","0","-2"],"rotation":["0","90","0"],"scale":["1","1","1"],"hp":12,"name":"car_01","id":4,"move":false,"group":1},
    {"position":["0","0","0","7"],"rotation":["0","0","0"],"scale":["2","1","1"],"hp":3,"name":"gouwuche_a","id":5,"move":true,"group":2}
  ],
  "robotCount": 5,
  "endPosition": ["-40","0","0"]
})";

TEST(LevelModels, MapsTheEnvironmentFileByFieldName) {
    std::string error;
    // The template argument decides which fields are expected; the path is a label for error
    // messages, as the text is passed in directly.
    auto env = ParseLevelFile<LevelAllModel>(kEnvironment, "LevelData/Enviroment/level_1", error);
    ASSERT_TRUE(env) << error;
    ASSERT_EQ(env->modelList.size(), 2u);
    EXPECT_EQ(env->robotCount, 5);
    const LevelModel& car = env->modelList[0];
    EXPECT_EQ(car.name, "car_01");
    EXPECT_EQ(car.id, 4);
    EXPECT_EQ(car.hp, 12);
    EXPECT_EQ(car.group, 1);
    EXPECT_FALSE(car.move);
    EXPECT_TRUE(env->modelList[1].move);
    engine::Vec3 v;
    ASSERT_TRUE(ReadVector3(car.position, v, error));
    EXPECT_EQ(v, engine::Vec3(1.5f, 0, -2));
    // Only the first three numbers of a list are read.
    ASSERT_TRUE(ReadVector3(env->modelList[1].position, v, error));
    // The list is "0", "0", "0", "7", and the 7 is ignored without an error.
    EXPECT_EQ(v, engine::Vec3(0));
}

TEST(LevelModels, ReportsTheEntryAndFieldOfAFault) {
    // Types are not converted: a whole number written as a text is refused, and so is a position
    // written with bare numbers.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"modelList":[{"position":["0","0","0"],"EnvironmentID":1,"isRobot":false,"group":1}]})",
         "entry 1 has no field \"type\""},
        {R"({"modelList":[{"position":["0","0","0"],"EnvironmentID":"1","isRobot":false,"group":1,"type":"None"}]})",
         "\"EnvironmentID\" must be a whole number"},
        {R"({"modelList":[{"position":[0,0,0],"EnvironmentID":1,"isRobot":false,"group":1,"type":"None"}]})",
         "\"position\" must be a list of numbers written as texts"},
        {R"({"modelList":[{"position":["0","0","0"],"EnvironmentID":1,"isRobot":"yes","group":1,"type":"None"}]})",
         "\"isRobot\" must be true or false"},
        {R"({"list":[]})", "has no field \"modelList\""},
        {R"({"modelList":[)", "is not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLevelFile<NavAllModel>(c.text, "LevelData/Nav/level_9", error)) << c.text;
        // The label given to the parser must appear in the message whatever the fault, even when
        // the text is not JSON.
        EXPECT_NE(error.find("LevelData/Nav/level_9"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(LevelModels, ReadsDecimalTextsOnly) {
    // The whole text must be a number: a sign or an exponent is fine, but a leading space, an
    // empty text and "nan" are not. Fewer than three entries fail as well.
    const struct {
        std::vector<std::string> list;
        bool ok;
        engine::Vec3 value;
    } cases[] = {
        {{"1.25", "-0.5", "+3"}, true, {1.25f, -0.5f, 3}},
        {{"1e1", "0", "0"}, true, {10, 0, 0}},
        {{"1", "2"}, false, {}},
        {{"1", "x", "3"}, false, {}},
        {{"1", " 2", "3"}, false, {}},
        {{"1", "", "3"}, false, {}},
        {{"1", "nan", "3"}, false, {}},
    };
    for (const auto& c : cases) {
        engine::Vec3 v(0);
        std::string error;
        // The second element is shown on a failure because it is the one at fault in most of the
        // refused lists.
        EXPECT_EQ(ReadVector3(c.list, v, error), c.ok) << (c.list.size() > 1 ? c.list[1] : "");
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(LevelModels, WritesVectorsTheWayTheFilesDo) {
    // Negative zero is written as "0", and whole numbers get no decimal point.
    EXPECT_EQ(WriteVector3({1.5f, -0.0f, -26.0f}), (std::vector<std::string>{"1.5", "0", "-26"}));
    // Values are rounded to two decimals and trailing zeros dropped: 2.004 becomes "2". A vector
    // written and read back can therefore differ slightly from the original.
    EXPECT_EQ(WriteVector3({0.333f, 2.004f, 10}), (std::vector<std::string>{"0.33", "2", "10"}));
}

TEST(LevelModels, LevelFileNamesComeFromPlainLayoutNumbers) {
    EXPECT_EQ(LevelFileName(7), "level_7");
    // An empty name stands for a layout number below 1.
    EXPECT_EQ(LevelFileName(0), "");
    EXPECT_EQ(LevelFileName(-3), "");
    std::string error;
    // No folder is given here, so the error has to come from the number itself and not from a
    // search for files.
    engine::Resources resources;
    EXPECT_FALSE(LoadLevelFiles(resources, -1, error));
    EXPECT_NE(error.find("layout number -1"), std::string::npos) << error;
}

TEST(LevelModels, LoadsTheFiveFilesAndNamesTheMissingOne) {
    testing_support::TempDir dir;
    // Creates the folder first, because an ofstream does not make missing folders and would write
    // nothing.
    auto write = [&](std::string_view folder, const std::string& text) {
        std::filesystem::create_directories(dir.path() / folder);
        std::ofstream(dir.path() / folder / "level_3.json") << text;
    };
    write(kEnviromentFolder, kEnvironment);
    write(
        kNavFolder,
        R"({"modelList":[{"position":["1","0","0"],"EnvironmentID":4,"isRobot":true,"group":1,"type":"Dun"}]})");
    write(kGroupFolder, R"({"modelList":[{"position":["0","0","0"]},{"position":["-20","0","0"]}]})");
    write(kAIStartFolder, R"({"modelList":[{"position":["-15","0","0"]}]})");
    engine::Resources resources({dir.path()});
    std::string error;
    // Four of the five files exist by now, so the camera file is the one that must be named.
    EXPECT_FALSE(LoadLevelFiles(resources, 3, error));
    EXPECT_NE(error.find("LevelData/Camera/level_3 is missing"), std::string::npos) << error;

    write(kCameraFolder, R"({"modelList":[{"position":["9","5","0"]}]})");
    // The same resources object is used again, so the earlier miss must not be remembered.
    auto files = LoadLevelFiles(resources, 3, error);
    ASSERT_TRUE(files) << error;
    EXPECT_EQ(files->name, "level_3");
    EXPECT_EQ(files->nav.modelList.at(0).type, "Dun");
    EXPECT_EQ(files->group.modelList.size(), 2u);
    EXPECT_EQ(files->camera.modelList.at(0).position, (std::vector<std::string>{"9", "5", "0"}));
}

// The five files of a small sound layout, written under a root of their own; a case may replace one.
struct LayoutOnDisk {
    testing_support::TempDir dir;
    // Kept as parsed JSON so that a case can change one value and leave the rest sound.
    std::map<std::string_view, nlohmann::json> files{
        {kEnviromentFolder, nlohmann::json::parse(kEnvironment)},
        {kNavFolder, nlohmann::json::parse(R"({"modelList":[{"position":["1","0","0"],"EnvironmentID":4,)"
                                           R"("isRobot":true,"group":1,"type":"Dun"}]})")},
        {kGroupFolder,
         nlohmann::json::parse(R"({"modelList":[{"position":["0","0","0"]},{"position":["-20","0","0"]}]})")},
        {kAIStartFolder, nlohmann::json::parse(R"({"modelList":[{"position":["-15","0","0"]}]})")},
        {kCameraFolder, nlohmann::json::parse(R"({"modelList":[{"position":["9","5","0"]}]})")},
    };
    // Writes the five files, changed or not, and reads them back through the normal loader with a
    // new Resources object.
    std::optional<LevelFiles> load(std::string& error) {
        for (const auto& [folder, json] : files) {
            std::filesystem::create_directories(dir.path() / folder);
            std::ofstream(dir.path() / folder / "level_3.json") << json.dump();
        }
        return LoadLevelFiles(engine::Resources({dir.path()}), 3, error);
    }
};

TEST(LevelModels, RefusesNumbersOutOfRangeNamingTheFileTheEntryAndTheValue) {
    using Json = nlohmann::json;
    // Two kinds of refusal are told apart: a text that is no decimal number, and a number outside
    // its field's range. Elements, props and entries count from 1 in the messages.
    const struct {
        std::string_view folder;
        std::function<void(Json&)> breakIt;
        const char* expected;
    } cases[] = {
        {kEnviromentFolder,
         [](Json& j) {
             j["modelList"][0]["scale"] = {"1e30", "1", "1"};
         },
         "LevelData/Enviroment/level_3: prop 1 (id 4) scale element 1 \"1e30\" is out of range; write a "
         "scale from "
         "0.01 to 100"},
        {kEnviromentFolder,
         [](Json& j) {
             // Zero is below the smallest scale of 0.01; a negative scale fails for the same
             // reason.
             j["modelList"][1]["scale"] = {"2", "0", "1"};
         },
         "prop 2 (id 5) scale element 2 \"0\" is out of range"},
        {kEnviromentFolder,
         [](Json& j) {
             j["modelList"][1]["scale"] = {"-1", "1", "1"};
         },
         "prop 2 (id 5) scale element 1 \"-1\" is out of range"},
        {kEnviromentFolder,
         [](Json& j) {
             // Exponents are read, so this is -20000 and breaks the limit of -1000; the message
             // repeats the text as it was written.
             j["modelList"][0]["position"] = {"1.5", "0", "-2e4"};
         },
         "prop 1 (id 4) position element 3 \"-2e4\" is out of range; write a coordinate from -1000 to 1000"},
        {kEnviromentFolder,
         [](Json& j) {
             j["modelList"][0]["rotation"] = {"0", "720", "0"};
         },
         "prop 1 (id 4) rotation element 2 \"720\" is out of range; write an angle from -360 to 360"},
        {kEnviromentFolder,
         [](Json& j) {
             // "nan" is stopped while reading, before ranges are compared; a NaN would compare
             // false with both limits.
             j["modelList"][0]["position"] = {"nan", "0", "0"};
         },
         "prop 1 (id 4) position element 1 \"nan\" is not a decimal number"},
        {kEnviromentFolder,
         [](Json& j) {
             j["modelList"][0]["scale"] = {"1", "inf", "1"};
         },
         "prop 1 (id 4) scale element 2 \"inf\" is not a decimal number"},
        {kEnviromentFolder,
         [](Json& j) {
             // 1e39 is beyond the largest float, about 3.4e38, so it fails as a number, while 1e30
             // above gets as far as the range rule.
             j["modelList"][0]["scale"] = {"1", "1e39", "1"};
         },
         "prop 1 (id 4) scale element 2 \"1e39\" is not a decimal number"},
        {kEnviromentFolder,
         [](Json& j) {
             // endPosition is a single field outside modelList, so the message gives no entry
             // number.
             j["endPosition"] = {"-40", "3000", "0"};
         },
         "LevelData/Enviroment/level_3: endPosition element 2 \"3000\" is out of range"},
        {kNavFolder,
         [](Json& j) {
             j["modelList"][0]["position"] = {"1e6", "0", "0"};
         },
         "LevelData/Nav/level_3: point 1 position element 1 \"1e6\" is out of range"},
        {kGroupFolder,
         [](Json& j) {
             // One past the limit of 1000, which is itself allowed.
             j["modelList"][1]["position"] = {"-20", "0", "1001"};
         },
         "LevelData/Group/level_3: entry 2 position element 3 \"1001\" is out of range"},
        {kAIStartFolder,
         [](Json& j) {
             // Two plain texts still make a JSON array; a braced list becomes an object only if
             // its elements are pairs that begin with a text.
             j["modelList"][0]["position"] = {"-15", "0"};
         },
         "LevelData/AIStart/level_3: entry 1 position has 2 numbers where x, y and z are needed"},
        {kCameraFolder,
         [](Json& j) {
             j["modelList"][0]["position"] = {"9", "-5000", "0"};
         },
         "LevelData/Camera/level_3: entry 1 position element 2 \"-5000\" is out of range"},
        // Files that could never make a battle that ends.
        {kGroupFolder, [](Json& j) { j["modelList"].erase(1); },
         "LevelData/Group/level_3: lists 1 positions; a level needs one per group and one more for the end"},
        {kGroupFolder, [](Json& j) { j["modelList"] = Json::array(); },
         "LevelData/Group/level_3: lists 0 positions"},
        {kAIStartFolder, [](Json& j) { j["modelList"] = Json::array(); },
         "LevelData/AIStart/level_3: lists 0 robot start points for 1 groups"},
        {kCameraFolder, [](Json& j) { j["modelList"] = Json::array(); },
         "LevelData/Camera/level_3: lists 0 camera points for 1 groups"},
    };
    // The last four cases are about counts. The group file lists one position per group and one
    // for the end, so the sound layout's two positions mean 1 group, which needs a start point and
    // a camera point. With a single position there is no group left to play.
    for (const auto& c : cases) {
        // Each case gets its own folder and unchanged files, so a fault cannot carry over into the
        // next.
        LayoutOnDisk layout;
        c.breakIt(layout.files[c.folder]);
        std::string error;
        EXPECT_FALSE(layout.load(error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The edges of the ranges are in.
    LayoutOnDisk edges;
    // The limits are inclusive. They are put into one layout, since a single successful load
    // proves them together.
    edges.files[kEnviromentFolder]["modelList"][0]["scale"] = {"0.01", "100", "1"};
    edges.files[kEnviromentFolder]["modelList"][0]["position"] = {"-1000", "0", "1000"};
    edges.files[kEnviromentFolder]["modelList"][0]["rotation"] = {"-360", "360", "0"};
    std::string error;
    EXPECT_TRUE(edges.load(error)) << error;
}

} // namespace
