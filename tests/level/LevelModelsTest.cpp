#include "support/TempDir.h"

#include "engine/resources/Resources.h"
#include "game/level/LevelModels.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace game;

namespace {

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
    EXPECT_EQ(v, engine::Vec3(0));
}

TEST(LevelModels, ReportsTheEntryAndFieldOfAFault) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"modelList":[{"position":["0","0","0"],"EnvironmentID":1,"isRobot":false,"group":1}]})", "entry 1 has no field \"type\""},
        {R"({"modelList":[{"position":["0","0","0"],"EnvironmentID":"1","isRobot":false,"group":1,"type":"None"}]})", "\"EnvironmentID\" must be a whole number"},
        {R"({"modelList":[{"position":[0,0,0],"EnvironmentID":1,"isRobot":false,"group":1,"type":"None"}]})", "\"position\" must be a list of numbers written as texts"},
        {R"({"modelList":[{"position":["0","0","0"],"EnvironmentID":1,"isRobot":"yes","group":1,"type":"None"}]})", "\"isRobot\" must be true or false"},
        {R"({"list":[]})", "has no field \"modelList\""},
        {R"({"modelList":[)", "is not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLevelFile<NavAllModel>(c.text, "LevelData/Nav/level_9", error)) << c.text;
        EXPECT_NE(error.find("LevelData/Nav/level_9"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(LevelModels, ReadsDecimalTextsOnly) {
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
        EXPECT_EQ(ReadVector3(c.list, v, error), c.ok) << (c.list.size() > 1 ? c.list[1] : "");
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(LevelModels, WritesVectorsTheWayTheFilesDo) {
    EXPECT_EQ(WriteVector3({1.5f, -0.0f, -26.0f}), (std::vector<std::string>{"1.5", "0", "-26"}));
    EXPECT_EQ(WriteVector3({0.333f, 2.004f, 10}), (std::vector<std::string>{"0.33", "2", "10"}));
}

TEST(LevelModels, LevelFileNamesComeFromPlainLayoutNumbers) {
    EXPECT_EQ(LevelFileName(7), "level_7");
    EXPECT_EQ(LevelFileName(0), "");
    EXPECT_EQ(LevelFileName(-3), "");
    std::string error;
    engine::Resources resources;
    EXPECT_FALSE(LoadLevelFiles(resources, -1, error));
    EXPECT_NE(error.find("layout number -1"), std::string::npos) << error;
}

TEST(LevelModels, LoadsTheFiveFilesAndNamesTheMissingOne) {
    testing_support::TempDir dir;
    auto write = [&](std::string_view folder, const std::string& text) {
        std::filesystem::create_directories(dir.path() / folder);
        std::ofstream(dir.path() / folder / "level_3.json") << text;
    };
    write(kEnviromentFolder, kEnvironment);
    write(kNavFolder, R"({"modelList":[{"position":["1","0","0"],"EnvironmentID":4,"isRobot":true,"group":1,"type":"Dun"}]})");
    write(kGroupFolder, R"({"modelList":[{"position":["0","0","0"]},{"position":["-20","0","0"]}]})");
    write(kAIStartFolder, R"({"modelList":[{"position":["-15","0","0"]}]})");
    engine::Resources resources({dir.path()});
    std::string error;
    EXPECT_FALSE(LoadLevelFiles(resources, 3, error));
    EXPECT_NE(error.find("LevelData/Camera/level_3 is missing"), std::string::npos) << error;

    write(kCameraFolder, R"({"modelList":[{"position":["9","5","0"]}]})");
    auto files = LoadLevelFiles(resources, 3, error);
    ASSERT_TRUE(files) << error;
    EXPECT_EQ(files->name, "level_3");
    EXPECT_EQ(files->nav.modelList.at(0).type, "Dun");
    EXPECT_EQ(files->group.modelList.size(), 2u);
    EXPECT_EQ(files->camera.modelList.at(0).position, (std::vector<std::string>{"9", "5", "0"}));
}

} // namespace
