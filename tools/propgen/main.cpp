// propgen: turns the prop catalogue into one object template per level prop.
#include "engine/resources/Resources.h"
#include "game/level/PropCatalogue.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Goes in stages: the whole catalogue is read and parsed before the output folder is touched, so a
// bad catalogue leaves earlier templates as they were. Each failure after the command line is
// parsed prints its reason and returns 1.
int main(int argc, char** argv) {
    CLI::App app{"propgen - writes the object template of every level prop from the prop catalogue"};
    std::string cataloguePath;
    std::string outDir;
    std::string stamp;
    app.add_option("--catalogue", cataloguePath, "The prop catalogue (content/props/props.json)")->required();
    app.add_option("--out", outDir, "Folder of the templates (the generated Prefabs/Pool/)")->required();
    app.add_option("--stamp", stamp, "File touched after a successful run (for the build)");
    CLI11_PARSE(app, argc, argv);

    const auto text = engine::readFileText(cataloguePath);
    if (!text) {
        std::fprintf(stderr, "propgen: cannot read the prop catalogue %s; check the path.\n",
                     cataloguePath.c_str());
        return 1;
    }
    std::string error;
    auto catalogue = game::PropCatalogue::parseText(*text, error);
    if (!catalogue) {
        std::fprintf(stderr, "propgen: %s: %s. Nothing was written.\n", cataloguePath.c_str(), error.c_str());
        return 1;
    }
    // An existing folder sets no error, so repeated runs pass. With the error code given, a
    // failure is reported below instead of being thrown.
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "propgen: cannot create %s (%s).\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    // A prop named crate becomes crate.json. If a write fails, the run stops with the templates
    // before it already on disk.
    for (const game::PropDef& prop : catalogue->props()) {
        const fs::path file = fs::path(outDir) / (prop.name + ".json");
        if (!engine::writeFileIfChanged(file, game::PropCatalogue::buildTemplate(prop).dump(2) + "\n")) {
            std::fprintf(stderr, "propgen: cannot write %s; check the folder's permissions and free space.\n",
                         file.string().c_str());
            return 1;
        }
    }
    // Comes after the loop, so a run that fails returns earlier and leaves an older stamp as it
    // was.
    if (!stamp.empty()) {
        std::ofstream(stamp, std::ios::trunc) << catalogue->props().size() << " props\n";
    }
    std::printf("propgen: %zu prop templates in %s\n", catalogue->props().size(), outDir.c_str());
    return 0;
}
