/*
 * Runs the layercheck program on a small made-up repository and checks its verdict on which
 * folders may include which. The fixture writes a layer map and source files that obey it; each
 * test then runs the check as it stands, or first spoils one thing and looks for the message that
 * names it. Because the starting tree is in order, a failure can be put down to the one change.
 */
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kLayercheck = fs::path(SC_BUILD_DIR) / "layercheck";

// A small repository: three layers, the top one a row for every screen area.
const char* kMap = R"(# Architecture

| layer | folder | what lives there | may include | talks upward through |
|---|---|---|---|---|
| 1 | `frame/` | the frame | — | the hub |
| 2 | `level/` | the level | 1 | seams |
| 3 | `screens/home/` | the home screen | 1–2 | — |
| 4 | `screens/*/` | every other screen area | 1-3 | — |
)";

class LayercheckTest : public ::testing::Test {
protected:
    LayercheckTest() {
        // The map has a row of its own for screens/home/ beside the wildcard row for the other
        // screens, and writes its ranges with both an en dash and a plain hyphen; the tool has to
        // take both.
        write("ARCHITECTURE.md", kMap);
        write("game/frame/Hub.h", "#pragma once\n#include <string>\n#include \"engine/core/Log.h\"\n");
        write("game/level/Loader.cpp", "#include \"game/level/Loader.h\"\n#include \"game/frame/Hub.h\"\n");
        // A bare name is looked up from the including file's folder, so this counts as an include
        // of game/level/Seams.h.
        write("game/level/Loader.h", "#pragma once\n#include \"Seams.h\"\n");
        write("game/level/Seams.h", "#pragma once\n");
        write("game/screens/home/Home.cpp", "#include \"game/level/Loader.h\"\n");
        // Allowed because home is layer 3 and results falls under the wildcard, layer 4. Home.h is
        // not written anywhere: the path alone decides the layer.
        write("game/screens/results/Results.cpp", "#include \"game/screens/home/Home.h\"\n");
        write("game/screens/battle/Hud.cpp", "#include \"game/frame/Hub.h\"\n");
        write("engine/core/Log.h", "#pragma once\n#include \"engine/core/Math.h\"\n");
    }

    // Creates the folders on the way and replaces a file that is already there, which is how the
    // tests spoil the good tree.
    void write(const std::string& rel, const std::string& text) {
        const fs::path file = m_root.path() / rel;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // The run gets a scratch folder apart from the repository, so nothing it leaves there can be
    // counted among the checked files.
    testing_support::ToolRun check() {
        return testing_support::runTool(kLayercheck, {"--root", (m_root.path()).string()}, m_scratch.path());
    }

    testing_support::TempDir m_root;
    testing_support::TempDir m_scratch;
};

TEST_F(LayercheckTest, IncludesDownwardWithinAFolderAndOnAScreensBaseHold) {
    const auto run = check();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The six are two in Loader.cpp and one each in Loader.h, Home.cpp, Results.cpp and Hud.cpp.
    // Hub.h adds none, as it includes only a standard and an engine header.
    EXPECT_NE(run.out.find("7 files under game/ with 6 includes of game/ headers, all in layer order"),
              std::string::npos)
        << run.out;
}

struct Planted {
    std::string name;
    std::string file;
    std::string text;
    std::string report; // what the check must say
    // GoogleTest finds this friend by the argument's type and prints the case's name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class LayercheckPlanted : public LayercheckTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(LayercheckPlanted, FailsNamingTheFileTheLineAndTheInclude) {
    const Planted& p = GetParam();
    write(p.file, p.text);
    const auto run = check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(p.report), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("layercheck: 1 include(s) break the layer order"), std::string::npos) << run.err;
}

// Lines are counted as they stand in the file, so the include after a blank line in Hub.h is
// reported at 3. A folder without a row is reported without a line, since the fault is the file's
// place, yet it still adds one to the total. The names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layers, LayercheckPlanted,
    ::testing::Values(
        Planted{
            "UpwardInclude", "game/level/Loader.cpp",
            "#include \"game/level/Loader.h\"\n#include \"game/screens/home/Home.h\"\n",
            "game/level/Loader.cpp:2: #include \"game/screens/home/Home.h\": game/level/ (layer 2) includes "
            "game/screens/home/ (layer 3), which lies above it"},
        Planted{
            "UpwardIncludeByRelativePath", "game/frame/Hub.h",
            "#pragma once\n\n#include \"../level/Seams.h\"\n",
            "game/frame/Hub.h:3: #include \"../level/Seams.h\": game/frame/ (layer 1) includes game/level/ "
            "(layer 2), which lies above it"},
        Planted{"SiblingScreenAreas", "game/screens/battle/Hud.cpp",
                "#include \"game/screens/results/Results.h\"\n",
                "game/screens/battle/Hud.cpp:1: #include \"game/screens/results/Results.h\": "
                "game/screens/battle/ "
                "(layer 4) includes its sibling game/screens/results/ (layer 4)"},
        Planted{"FolderWithoutARow", "game/autopilot/Pilot.cpp", "#include \"game/frame/Hub.h\"\n",
                "game/autopilot/Pilot.cpp: its folder has no layer in ARCHITECTURE.md"},
        Planted{"EngineIncludesTheGame", "engine/core/Math.h",
                "#pragma once\n#include \"game/frame/Hub.h\"\n",
                "engine/core/Math.h:2: #include \"game/frame/Hub.h\": engine/ stands below the game"}),
    [](const ::testing::TestParamInfo<Planted>& info) { return info.param.name; });

TEST_F(LayercheckTest, AMayIncludeColumnThatDisagreesWithTheLayerIsRefused) {
    std::string map = kMap;
    map.replace(map.find("| 1–2 |"), 7, "| 1–3 |");
    write("ARCHITECTURE.md", map);
    const auto run = check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("line 7: screens/home/ is layer 3, so it may include 1–2, not \"1–3\""),
              std::string::npos)
        << run.err;
}

TEST_F(LayercheckTest, AMapWithoutALayerTableIsRefused) {
    // The source files stay in order, so the failure comes from the map alone.
    write("ARCHITECTURE.md", "# Architecture\n\nNo table here.\n");
    const auto run = check();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no layer table"), std::string::npos) << run.err;
}

} // namespace
