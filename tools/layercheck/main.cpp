// layercheck: holds the folders of game/ to the layer order of ARCHITECTURE.md, and the engine and
// the SDK layer to standing below the game.
#include "LayerMap.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The exit code is 0 when the tree keeps the order and 1 when the table can't be read or parsed,
// game/ is missing or a violation is found, so a build step can depend on it.
int main(int argc, char** argv) {
    CLI::App app{
        "layercheck - fails, naming the file and the include, when a folder of game/ includes one above it"};
    std::string root = ".";
    std::string mapFile;
    app.add_option("--root", root, "The repository root (holding game/, engine/, sdk/)");
    app.add_option("--map", mapFile, "The layer table (default: ARCHITECTURE.md under the root)");
    // The macro returns from main by itself on a bad option or a help request.
    CLI11_PARSE(app, argc, argv);

    // A path given with --map is used as it stands, not joined to the root.
    const fs::path mapPath = mapFile.empty() ? fs::path(root) / "ARCHITECTURE.md" : fs::path(mapFile);
    std::ifstream in(mapPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "layercheck: cannot read the layer table %s; check the path.\n",
                     mapPath.string().c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto map = layercheck::ParseLayerMap(text.str(), error);
    if (!map) {
        // ParseLayerMap gives the line and the remedy without a full stop; the file name and the
        // stop are added here.
        std::fprintf(stderr, "layercheck: %s: %s.\n", mapPath.string().c_str(), error.c_str());
        return 1;
    }
    // CheckLayers skips missing top folders, so without this test a mistyped root would pass with
    // 0 files checked.
    if (!fs::is_directory(fs::path(root) / "game")) {
        std::fprintf(stderr, "layercheck: %s holds no game/ folder; pass the repository root with --root.\n",
                     root.c_str());
        return 1;
    }
    const layercheck::CheckResult result = layercheck::CheckLayers(root, *map);
    for (const layercheck::Violation& v : result.violations) {
        // An empty include marks a complaint about the whole file, which has no line to show.
        if (v.include.empty()) {
            std::fprintf(stderr, "%s: %s\n", v.file.c_str(), v.message.c_str());
        } else {
            std::fprintf(stderr, "%s:%d: #include \"%s\": %s\n", v.file.c_str(), v.line, v.include.c_str(),
                         v.message.c_str());
        }
    }
    if (!result.violations.empty()) {
        std::fprintf(stderr, "layercheck: %zu include(s) break the layer order of %s.\n",
                     result.violations.size(), mapPath.string().c_str());
        return 1;
    }
    std::printf("layercheck: %d files under game/ with %d includes of game/ headers, all in layer order\n",
                result.files, result.includes);
    return 0;
}
