// Any text as one of the five files of level 1's layout, through the game's level loader and the level
// checker: a file is either loaded or refused with a reason, and neither crashes.
#include "FuzzCheck.h"
#include "FuzzRuntime.h"

#include "engine/resources/Resources.h"
#include "game/frame/Singleton.h"
#include "game/level/GroupPlan.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelDesigner.h"
#include "game/level/LevelModels.h"
#include "game/level/PropCatalogue.h"
#include "game/tables/LocalModelManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path kSource = SC_SOURCE_DIR;

struct Game {
    fuzz_support::FuzzRuntime fuzz;
    game::StartScene scene = fuzz.bootGame();
    int layout = game::Singleton<game::LocalModelManager>::GetSingleton()
                     .GetLevel_LevelIDModelInstance()
                     .GetElementById(1)
                     ->levelid;
    std::string error;
    game::GroupPlan plan =
        game::ParseGroupPlan(*engine::readFileText(kSource / "content/levels/groups.csv"), error).value();
    game::PropCatalogue catalogue =
        game::PropCatalogue::parseText(*engine::readFileText(kSource / "content/props/props.json"), error)
            .value();
    std::string overlaid; // the file the last input was put in
};

// The file an input stands for: the props file and the navigation file have fields of their own; the
// group, robot start and camera files share one form, so the input's length picks one of them.
std::string_view folderFor(std::string_view text) {
    if (text.find("\"robotCount\"") != std::string_view::npos ||
        text.find("\"endPosition\"") != std::string_view::npos) {
        return game::kEnviromentFolder;
    }
    if (text.find("\"EnvironmentID\"") != std::string_view::npos ||
        text.find("\"isRobot\"") != std::string_view::npos) {
        return game::kNavFolder;
    }
    constexpr std::array<std::string_view, 3> shared = {game::kGroupFolder, game::kAIStartFolder,
                                                        game::kCameraFolder};
    return shared[text.size() % shared.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string file = std::string(folderFor(text)) + game::LevelFileName(game.layout) + ".json";
    if (!game.overlaid.empty() && game.overlaid != file) {
        game.fuzz.removeOverlay(game.overlaid);
    }
    game.fuzz.overlay(file, text);
    game.overlaid = file;

    // The level checker's view of the layout.
    std::string error;
    engine::Resources& resources = game.fuzz.runtime().resources();
    if (auto files = game::LoadLevelFiles(resources, game.layout, error)) {
        game::LevelCheckInput input;
        input.files = &*files;
        input.plan = &game.plan.at(game.layout);
        input.catalogue = &game.catalogue;
        input.isPropName = [&](std::string_view name) {
            return game::IsLevelProp(name) && resources.exists("Prefabs/Pool/" + std::string(name));
        };
        error.clear();
        if (!game::CheckLevel(input, error)) {
            FUZZ_CHECK(!error.empty(), "the level checker refused the layout without a reason");
        }
    } else {
        FUZZ_CHECK(!error.empty(), "the level files were refused without a reason");
    }

    // The game's own loading of level 1: props, navigation points and surface, groups, robots, camera.
    game::LevelDesigner& level = *game::LevelDesigner::self;
    level.LevelID = 1;
    const bool loaded = level.ReadLevelData(1);
    FUZZ_CHECK(loaded == level.loadError.empty(), "loaded {} with the load error '{}'", loaded,
               level.loadError);
    level.ClearAll();
    game.fuzz.runtime().step();
    return 0;
}
