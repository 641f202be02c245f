// robotgen: turns the robot catalogue into the robot, model, material, bullet, gun and smoke
// templates.
#include "engine/resources/Resources.h"
#include "game/robots/RobotContent.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Parses the catalogue, builds all resources in memory and only then starts writing. A fault in
// the catalogue is therefore found while the output folder is still untouched, and only a failed
// write can leave part of the files on disk.
int main(int argc, char** argv) {
    CLI::App app{
        "robotgen - writes the robot, body model, bullet, gun and smoke templates from the robot catalogue"};
    std::string cataloguePath;
    std::string outDir;
    std::string stamp;
    app.add_option("--catalogue", cataloguePath, "The robot catalogue (content/robots/robots.json)")
        ->required();
    app.add_option("--out", outDir, "The generated resource root")->required();
    app.add_option("--stamp", stamp, "File touched after a successful run (for the build)");
    CLI11_PARSE(app, argc, argv);

    const auto text = engine::readFileText(cataloguePath);
    if (!text) {
        std::fprintf(stderr, "robotgen: cannot read the robot catalogue %s; check the path.\n",
                     cataloguePath.c_str());
        return 1;
    }
    std::string error;
    auto content = game::RobotContent::parseText(*text, error, game::RobotContent::IsKind);
    if (!content) {
        std::fprintf(stderr, "robotgen: %s: %s. Nothing was written.\n", cataloguePath.c_str(),
                     error.c_str());
        return 1;
    }
    // Declared outside the try block because the writing below still needs the list. build() may
    // throw on a field of the wrong type even after parseText has accepted the catalogue, and the
    // catch turns that into a message and exit code 1.
    std::vector<game::GeneratedResource> resources;
    try {
        resources = content->build();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "robotgen: %s: a field has the wrong type (%s). Nothing was written.\n",
                     cataloguePath.c_str(), e.what());
        return 1;
    }
    // The path has no extension of its own: a/b becomes a/b.json under the output root.
    for (const game::GeneratedResource& r : resources) {
        const fs::path file = fs::path(outDir) / (r.path + ".json");
        if (!engine::writeFileIfChanged(file, r.json.dump(1) + "\n")) {
            std::fprintf(stderr,
                         "robotgen: cannot write %s; check the folder's permissions and free space.\n",
                         file.string().c_str());
            return 1;
        }
    }
    // Reached only when each resource has been written, so a failed run leaves an older stamp
    // unchanged.
    if (!stamp.empty()) {
        std::ofstream(stamp, std::ios::trunc) << resources.size() << " resources\n";
    }
    std::printf("robotgen: %zu robot templates, %zu resources in all, under %s\n", content->robots().size(),
                resources.size(), outDir.c_str());
    return 0;
}
