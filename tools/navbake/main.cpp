// navbake: builds the navigation surface of every shipped layout once, at build time, with the
// game's own level loader, and writes each under Navigation/ of the generated resources. A level
// whose marked boxes are bit for bit those of a baked surface loads it instead of building.
#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/Scene.h"
#include "game/app/GameComponents.h"
#include "game/app/SceneSetup.h"
#include "game/frame/GameApp.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/level/LevelDesigner.h"
#include "game/tables/LocalModelManager.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

// The level loader in a scene of its own, as the battle places a level.
struct LoaderScene {
    engine::Runtime rt;
    game::LevelDesigner* level = nullptr;

    explicit LoaderScene(const engine::RuntimeOptions& options)
        : rt(options), level(game::BuildLevelLoaderScene(rt.scene())) {}
    ~LoaderScene() {
        level->ClearAll();
        game::PoolManager::Reset();
    }
};

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"navbake - builds the navigation surface of every shipped layout ahead of time"};
    std::string out;
    std::vector<std::string> roots;
    std::string stamp;
    app.add_option("--out", out, "The generated resource root to write Navigation/ into")->required();
    app.add_option("--root", roots, "A resource root to read the levels from (repeat)")->required();
    app.add_option("--stamp", stamp, "A file written last, for the build to know the bake is done");
    CLI11_PARSE(app, argc, argv);

    engine::registerEngineComponents();
    game::registerGameComponents();
    engine::RuntimeOptions options;
    options.headless = true;
    for (const std::string& r : roots) {
        options.roots.emplace_back(r);
    }
    LoaderScene s(options);

    // One level for each layout: every level of a layout places the same props.
    std::map<int, int> levelOfLayout;
    for (const auto& row : game::Singleton<game::LocalModelManager>::GetSingleton()
                               .GetLevel_LevelIDModelInstance()
                               .GetAllElements()) {
        levelOfLayout.emplace(row.levelid, row.id);
    }
    const fs::path folder = fs::path(out) / std::string(engine::Navigation::kBakedFolder);
    std::error_code ec;
    fs::remove_all(folder, ec); // surfaces of layouts that changed since are not kept
    int baked = 0;
    int failed = 0;
    for (const auto& [layout, levelId] : levelOfLayout) {
        s.level->ClearAll();
        s.rt.step();
        s.level->LevelID = levelId;
        engine::Navigation* nav = s.rt.scene().system<engine::Navigation>();
        if (!s.level->InitData() || !nav->isBuilt()) {
            std::fprintf(stderr, "navbake: layout %d (level %d) did not load: %s\n", layout, levelId,
                         s.level->loadError.c_str());
            ++failed;
            continue;
        }
        const std::string name = nav->bakedName();
        const fs::path file = fs::path(out) / (name + ".bin");
        if (!writeFile(file, nav->bakedBytes())) {
            std::fprintf(stderr, "navbake: cannot write %s\n", file.string().c_str());
            return 1;
        }
        ++baked;
    }
    if (failed > 0) {
        std::fprintf(stderr,
                     "navbake: %d layouts did not load; fix them (build/levelcheck names the fault)\n",
                     failed);
        return 1;
    }
    std::printf("navbake: %d navigation surfaces baked into %s\n", baked, folder.string().c_str());
    if (!stamp.empty() && !writeFile(stamp, {})) {
        std::fprintf(stderr, "navbake: cannot write %s\n", stamp.c_str());
        return 1;
    }
    return 0;
}
