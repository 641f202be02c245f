// levelcheck: loads every shipped layout with the game's level reader and checks its numbers, its
// references, its robots, its cover points, its camera points and that the player can walk where the
// battle sends it.
#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMarker.h"
#include "engine/nav/Navigation.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/GroupPlan.h"
#include "game/level/LevelCheck.h"
#include "game/level/LevelModels.h"
#include "game/level/PropCatalogue.h"
#include "game/tables/LocalModelManager.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Layout numbers of the environment files under the roots ("level_<n>.json").
std::set<int> shippedLayouts(const std::vector<fs::path>& roots) {
    std::set<int> out;
    for (const fs::path& root : roots) {
        // With an error code the iterator comes up empty when a root lacks the folder, so that
        // root adds nothing and the others are still read.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / game::kEnviromentFolder, ec)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test.
            if (name.rfind("level_", 0) != 0 || entry.path().extension() != ".json") {
                continue;
            }
            // Six is the length of "level_": "level_12.json" has the stem "level_12", which leaves
            // "12".
            const std::string digits = entry.path().stem().string().substr(6);
            // At most eight digits get through, so stoi cannot overflow an int. "level_.json" and
            // "level_1a.json" are passed over, and a number found under several roots enters the
            // set once.
            if (!digits.empty() && digits.size() < 9 &&
                digits.find_first_not_of("0123456789") == std::string::npos) {
                out.insert(std::stoi(digits));
            }
        }
    }
    return out;
}

// The layout placed in a scene of its own, with the engine's navigation surface built over it.
class SceneNavigation : public game::LevelNavigation {
public:
    // Starts a private runtime, adds the navigation system to its scene, places the props and then
    // builds the surface. The outcome is left in m_built, which the caller reads through built()
    // before asking for paths.
    SceneNavigation(const std::vector<fs::path>& roots, const game::LevelFiles& files) {
        engine::RuntimeOptions options;
        options.roots = roots;
        m_runtime = std::make_unique<engine::Runtime>(options);
        engine::Scene& scene = m_runtime->scene();
        m_navigation = &scene.addSystem<engine::Navigation>();
        std::vector<game::PlacedProp> props;
        std::string error;
        if (!game::PlaceProps(files, props, error)) {
            return; // CheckLevel reports the malformed prop
        }
        // The game's own prop components are not needed here; the log of their absence is not shown.
        engine::LogCapture quiet;
        for (const game::PlacedProp& p : props) {
            auto tpl = m_runtime->resources().loadTemplate("Prefabs/Pool/" + p.model->name);
            // A prop whose prefab does not load is left out, and the surface is built from the
            // rest.
            if (!tpl) {
                continue;
            }
            engine::GameObject* go = tpl->instantiate(scene);
            if (!go) {
                continue;
            }
            go->transform().setLocalPosition(p.position);
            go->transform().setLocalEulerAngles(p.euler);
            go->transform().setLocalScale(p.scale);
            // A movable prop does not block the surface.
            if (p.model->move) {
                // A prefab without a marker has nothing to switch off.
                if (auto* marker = go->getComponent<engine::NavMarker>()) {
                    marker->setEnabled(false);
                }
            }
        }
        // Comes last, once every placed prop has its position, rotation and scale and the movable
        // ones have their markers off.
        m_built = m_navigation->build();
    }

    bool built() const { return m_built; }
    int polygons() const { return m_navigation->polygonCount(); }

    // A complete path is not enough: its last corner must also lie near the target, since the path
    // may end beside the point asked for.
    bool reachable(const engine::Vec3& from, const engine::Vec3& to) const override {
        const engine::NavPath path = m_navigation->calculatePath(from, to);
        if (path.status != engine::NavPathStatus::Complete || path.corners.empty()) {
            return false;
        }
        const engine::Vec3 end = path.corners.back();
        // Height is ignored. An end 0.3 off in x and 0.4 off in z is 0.5 away and counts as
        // reached; 0.6 off in both is about 0.85 away and does not.
        return glm::length(engine::Vec2(end.x - to.x, end.z - to.z)) < 0.75f;
    }

private:
    std::unique_ptr<engine::Runtime> m_runtime;
    // Belongs to the scene of m_runtime and is not freed here.
    engine::Navigation* m_navigation = nullptr;
    // Stays false when the constructor gives up before building.
    bool m_built = false;
};

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"levelcheck - checks every shipped battle layout"};
    std::string cataloguePath;
    std::string planPath;
    std::vector<std::string> roots;
    app.add_option("--catalogue", cataloguePath, "The prop catalogue (content/props/props.json)")->required();
    app.add_option("--groups", planPath, "The group plan (content/levels/groups.csv)")->required();
    app.add_option("--root", roots, "A resource root (repeat; default: the game's own roots)");
    // Returns from main by itself on a bad command line or after printing the help.
    CLI11_PARSE(app, argc, argv);
    // Done before the first SceneNavigation, which instantiates prefabs and looks for a NavMarker
    // on them.
    engine::registerEngineComponents();

    // Returns the exit code, so a caller can report and leave main in one statement. The first
    // failure ends the run, and later layouts are not looked at.
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "levelcheck: %s\n", message.c_str());
        return 1;
    };
    std::string error;
    auto catalogueText = engine::readFileText(cataloguePath);
    if (!catalogueText) {
        return fail("cannot read the prop catalogue " + cataloguePath);
    }
    auto catalogue = game::PropCatalogue::parseText(*catalogueText, error);
    if (!catalogue) {
        return fail(cataloguePath + ": " + error);
    }
    auto planText = engine::readFileText(planPath);
    if (!planText) {
        return fail("cannot read the group plan " + planPath);
    }
    auto plan = game::ParseGroupPlan(*planText, error);
    if (!plan) {
        return fail(planPath + ": " + error);
    }

    std::vector<fs::path> rootPaths(roots.begin(), roots.end());
    if (rootPaths.empty()) {
        rootPaths = engine::defaultResourceRoots();
    }
    const engine::Resources resources(rootPaths);
    // The robots of each layout come from the compiled tables under the same roots.
    game::LocalModelManager tables(resources);

    std::set<int> layouts = shippedLayouts(rootPaths);
    // The union of both sources catches mismatches from either side: a planned layout goes through
    // loading even if no environment file was found, and a file without a plan entry fails the
    // lookup below.
    for (const auto& [layout, groups] : *plan) {
        layouts.insert(layout);
    }
    if (layouts.empty()) {
        return fail("found no layouts; is the resource root right?");
    }
    // A share of the screen's height, where 1 is the full height; 0.125 prints as 12.5 %.
    float smallest = 1.0f;
    for (int layout : layouts) {
        auto files = game::LoadLevelFiles(resources, layout, error);
        if (!files) {
            return fail(error);
        }
        auto groups = plan->find(layout);
        if (groups == plan->end()) {
            return fail(files->name + " has no groups in " + planPath + "; add its groups there");
        }
        // The group list ends with one extra entry, the level's end, so six entries mean five
        // groups. The cast comes before the subtraction, so an empty list gives -1 instead of
        // wrapping around.
        if (!game::CheckLevelRobots(tables, layout, static_cast<int>(files->group.modelList.size()) - 1,
                                    error)) {
            return fail(files->name + ": " + error);
        }
        game::LevelCheckInput input;
        // The input holds plain pointers to this iteration's objects, which must outlive the
        // CheckLevel call.
        input.files = &*files;
        input.plan = &groups->second;
        input.catalogue = &*catalogue;
        // A name counts only if it passes the game's own test and has a prefab in the folder
        // SceneNavigation loads from.
        input.isPropName = [&](std::string_view name) {
            return game::IsLevelProp(name) && resources.exists("Prefabs/Pool/" + std::string(name));
        };
        // A new scene for each layout keeps the props of the previous one out of the surface.
        SceneNavigation navigation(rootPaths, *files);
        if (!navigation.built()) {
            return fail(files->name +
                        ": the navigation surface could not be built; does the layout lay floor slabs?");
        }
        input.navigation = &navigation;
        auto summary = game::CheckLevel(input, error);
        if (!summary) {
            return fail(error);
        }
        // Reached only when every check of this layout has passed.
        std::printf(
            "%-9s ok: %d groups, %d robots, %d props, %d player / %d robot / %d shield points, walkable "
            "surface "
            "of %d polygons; smallest standing robot %.1f %% of the screen's height (group %d, point %d)\n",
            files->name.c_str(), summary->groups, summary->robots, summary->props, summary->playerPoints,
            summary->robotPoints, summary->dunPoints, navigation.polygons(),
            summary->smallestRobotShare * 100.0f, summary->smallestRobotGroup, summary->smallestRobotPoint);
        smallest = std::min(smallest, summary->smallestRobotShare);
    }
    std::printf(
        "levelcheck: %zu layouts ok; the smallest standing robot of all is %.1f %% of the screen's height\n",
        layouts.size(), smallest * 100.0f);
    return 0;
}
