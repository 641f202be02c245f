// levelgen: lays out the battle levels from the prop catalogue and the group plan, and writes the
// five level files of each layout. The files are committed; `--check` tells whether the committed
// files are still what the generator writes.
//
// The battle runs along the x axis: the player starts at the first group position and fights
// towards -x, the robots face +x. Each group has a segment of the lane: the player's cover row
// just ahead of the group position, a middle field with loose props, and two rows of robot cover
// further on. Tall props close both sides of the lane, floor slabs carry it.
#include "engine/resources/Resources.h"
#include "game/level/CameraFraming.h"
#include "game/level/GroupPlan.h"
#include "game/level/LevelModels.h"
#include "game/level/PropCatalogue.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;
using engine::Vec3;
using game::PropDef;
using game::PropRole;

namespace {

constexpr float kSegment = 26.0f;    // lane length of one group
constexpr float kPlayerRow = -3.0f;  // player cover, from the group position
constexpr float kRobotRowA = -13.0f; // first robot cover row
constexpr float kRobotRowB = -17.5f; // second robot cover row
constexpr float kAIStart = -22.0f;   // where a group's robots appear
constexpr float kDunRow = -10.0f;    // shield bearers' spots
constexpr float kEndOffset = -21.0f; // the level's end, from the last group position
constexpr float kSideZ = 8.6f;       // centre line of the side scenery
// The camera's long lens shows a narrow lane: each row keeps its cover points inside the width the
// view shows at that row's distance.
constexpr float kNearRowHalfWidth = 3.9f;   // the first robot row
constexpr float kFarRowHalfWidth = 4.3f;    // the second robot row
constexpr float kFieldHalfWidth = 5.5f;     // loose props of the middle field
constexpr float kPlayerRowHalfWidth = 3.0f; // the player's row
constexpr float kPlayerPointReach = 1.85f;  // the player's cover points, from the lane's middle
constexpr float kPointGap = 0.55f;          // a cover point stands this far behind its prop
constexpr float kMaxCoverHeight = 1.25f;
constexpr float kSightHalfWidth = 4.5f; // the camera's view of the robot rows, across the lane

std::string readAll(const fs::path& file) {
    auto text = engine::readFileText(file);
    if (!text) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return *text;
}

// A deterministic draw: raw mt19937 output, so every platform lays out the same levels.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    int below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }
    float range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(m_engine() % 10001u) / 10000.0f;
    }
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }

private:
    std::mt19937 m_engine;
};

struct Theme {
    std::string name;
    std::vector<const PropDef*> cover; // low row cover
    std::vector<const PropDef*> side;  // tall pieces along the sides
    std::vector<const PropDef*> loose; // movable
    std::vector<const PropDef*> decor; // small things off the navigation surface
    std::vector<const PropDef*> bulky; // big obstacles for the middle field (cars, machines)
    std::vector<const PropDef*> floor;
    std::vector<const PropDef*> wall; // closes the lane at the start and the end
};

Theme collectTheme(const game::PropCatalogue& catalogue, const std::string& name) {
    Theme t;
    t.name = name;
    for (const PropDef& p : catalogue.props()) {
        if (p.theme != name) {
            continue;
        }
        switch (p.role) {
        case PropRole::Cover:
            if (p.size.y <= kMaxCoverHeight && p.size.z <= 3.2f && p.size.z >= 1.1f) {
                t.cover.push_back(&p);
            } else {
                t.bulky.push_back(&p);
            }
            break;
        case PropRole::Tall:
            t.side.push_back(&p);
            break;
        case PropRole::Wall:
            t.wall.push_back(&p);
            t.side.push_back(&p);
            break;
        case PropRole::Floor:
            if (p.size.x >= 5.0f) {
                t.floor.push_back(&p);
            }
            break;
        case PropRole::Loose:
            t.loose.push_back(&p);
            break;
        case PropRole::Decor:
            t.decor.push_back(&p);
            break;
        }
    }
    if (t.cover.empty() || t.side.empty() || t.floor.empty() || t.wall.empty()) {
        throw std::runtime_error("the catalogue has too few " + name + " props to lay out a level");
    }
    return t;
}

struct Footprint {
    float x0, x1, z0, z1;
    bool overlaps(const Footprint& o, float margin) const {
        return x0 - margin < o.x1 && o.x0 - margin < x1 && z0 - margin < o.z1 && o.z0 - margin < z1;
    }
};

class LayoutBuilder {
public:
    LayoutBuilder(int layout, const Theme& theme, const std::vector<game::GroupPlanEntry>& groups)
        : m_layout(layout), m_theme(theme), m_groups(groups),
          m_dice(static_cast<uint32_t>(layout) * 7919u + 17u) {}

    game::LevelFiles build() {
        m_files.name = game::LevelFileName(m_layout);
        const int g = static_cast<int>(m_groups.size());
        const float endX = groupX(g) + kEndOffset;
        const float startX = groupX(1) + 8.0f;
        const float exitX = endX - 5.0f;
        int robots = 0;
        for (const auto& e : m_groups) {
            robots += e.robots;
        }

        layFloor(startX + 2.0f, exitX - 3.0f);
        layEndWall(m_dice.pick(m_theme.wall), startX + 0.5f);
        for (int k = 1; k <= g; ++k) {
            layGroup(k);
        }
        laySides(startX, exitX);
        layEndWall(m_theme.wall.back(), exitX);

        m_files.environment.robotCount = robots;
        m_files.environment.endPosition = game::WriteVector3({endX, 0, 0});
        for (int k = 1; k <= g; ++k) {
            m_files.group.modelList.push_back({game::WriteVector3({groupX(k), 0, 0})});
            m_files.aiStart.modelList.push_back({game::WriteVector3({groupX(k) + kAIStart, 0, 0})});
            m_files.camera.modelList.push_back({game::WriteVector3(game::CameraPointFor({groupX(k), 0, 0}))});
        }
        m_files.group.modelList.push_back({game::WriteVector3({endX, 0, 0})});
        return m_files;
    }

private:
    static float groupX(int group) { return -static_cast<float>(group - 1) * kSegment; }

    // Footprint of a prop standing at `pos` turned by `yaw` (0 or 90 degrees).
    static Footprint footprint(const PropDef& p, const Vec3& pos, float yaw, const Vec3& scale) {
        const bool turned = std::fmod(std::fabs(yaw), 180.0f) > 45.0f;
        const float hx = 0.5f * (turned ? p.size.z * scale.z : p.size.x * scale.x);
        const float hz = 0.5f * (turned ? p.size.x * scale.x : p.size.z * scale.z);
        return {pos.x - hx, pos.x + hx, pos.z - hz, pos.z + hz};
    }

    int addProp(const PropDef& p, const Vec3& pos, float yaw, int group, const Vec3& scale = Vec3(1)) {
        game::LevelModel m;
        m.position = game::WriteVector3(pos);
        m.rotation = game::WriteVector3({0, yaw, 0});
        m.scale = game::WriteVector3(scale);
        // Cover grows a little tougher with each chapter.
        const int chapter = (m_layout - 1) / 5;
        m.hp = group == 0 ? p.hp : p.hp + p.hp * chapter / 5;
        m.name = p.name;
        m.id = m_nextId++;
        m.move = p.move;
        m.group = group;
        m_files.environment.modelList.push_back(std::move(m));
        m_taken.push_back(footprint(p, pos, yaw, scale));
        return m_files.environment.modelList.back().id;
    }

    void addPoint(const Vec3& pos, int environmentId, bool isRobot, int group, const char* type) {
        m_files.nav.modelList.push_back({game::WriteVector3(pos), environmentId, isRobot, group, type});
        m_points.push_back({pos.x - 0.4f, pos.x + 0.4f, pos.z - 0.4f, pos.z + 0.4f});
    }

    // Keeps scattered props off a spot where someone stands.
    void reserve(const Vec3& pos) {
        m_points.push_back({pos.x - 0.6f, pos.x + 0.6f, pos.z - 0.6f, pos.z + 0.6f});
    }

    bool free(const Footprint& f, float margin) const {
        for (const Footprint& t : m_taken) {
            if (f.overlaps(t, margin)) {
                return false;
            }
        }
        for (const Footprint& t : m_points) {
            if (f.overlaps(t, margin)) {
                return false;
            }
        }
        return true;
    }

    struct Placed {
        const PropDef* prop;
        float z;
        int id;
    };

    static int shelters(const PropDef& p) { return p.size.z >= 2.3f ? 2 : 1; }

    // A row of low cover across the lane, centred, with walkable gaps between the props; at most
    // `count` props, together sheltering at least `points` cover points.
    std::vector<Placed> layRow(float x, int group, int count, int points, float halfWidth) {
        std::vector<const PropDef*> chosen;
        float total = 0;
        for (int attempt = 0; attempt < 50; ++attempt) {
            chosen.clear();
            total = 0;
            int capacity = 0;
            for (int tries = 0; static_cast<int>(chosen.size()) < count && tries < 40; ++tries) {
                const PropDef* p = m_dice.pick(m_theme.cover);
                if (total + p->size.z + 1.2f * static_cast<float>(chosen.size()) <= 2.0f * halfWidth) {
                    chosen.push_back(p);
                    total += p->size.z;
                    capacity += shelters(*p);
                }
            }
            if (capacity >= points) {
                break;
            }
        }
        if (chosen.empty()) {
            throw std::runtime_error("no cover prop fits a row");
        }
        const int n = static_cast<int>(chosen.size());
        const float gap =
            n > 1 ? std::clamp((2.0f * halfWidth - total) / static_cast<float>(n - 1), 1.2f, 2.6f) : 0.0f;
        float z = -0.5f * (total + gap * static_cast<float>(n - 1));
        std::vector<Placed> row;
        for (const PropDef* p : chosen) {
            const float centre = z + 0.5f * p->size.z;
            row.push_back({p, centre, addProp(*p, {x, 0, centre}, 0.0f, group)});
            z += p->size.z + gap;
        }
        return row;
    }

    // Spreads `needed` cover points over the props of the rows (listed in the order they fill):
    // first one point in the middle of each prop, then props long enough to shelter two get a
    // second, the pair standing to either side of the middle. False when the rows hold too few.
    bool addCoverPoints(const std::vector<std::pair<const Placed*, float>>& props, int needed, float behind,
                        bool isRobot, int group) {
        std::vector<int> count(props.size(), 0);
        int given = 0;
        for (int round = 1; round <= 2 && given < needed; ++round) {
            for (size_t i = 0; i < props.size() && given < needed; ++i) {
                if (round == 1 || shelters(*props[i].first->prop) == 2) {
                    ++count[i];
                    ++given;
                }
            }
        }
        for (size_t i = 0; i < props.size(); ++i) {
            const Placed& p = *props[i].first;
            const float px = props[i].second + behind * (0.5f * p.prop->size.x + kPointGap);
            const float off = std::min(0.65f, p.prop->size.z * 0.25f);
            if (count[i] == 1) {
                addPoint({px, 0, p.z}, p.id, isRobot, group, "None");
            } else if (count[i] == 2) {
                addPoint({px, 0, p.z - off}, p.id, isRobot, group, "None");
                addPoint({px, 0, p.z + off}, p.id, isRobot, group, "None");
            }
        }
        return given == needed;
    }

    // The player's cover points: the `needed` spots nearest the lane's middle (where the camera sees
    // the player whole) that a prop of the row still shelters, at least a runner's width apart.
    bool addPlayerPoints(const std::vector<Placed>& row, float rowX, int needed, int group) {
        struct Spot {
            float z;
            const Placed* prop;
        };
        std::vector<Spot> spots;
        for (const Placed& p : row) {
            const float sheltered = std::max(0.0f, 0.5f * p.prop->size.z - 0.3f);
            const float lo = std::max(p.z - sheltered, -kPlayerPointReach);
            const float hi = std::min(p.z + sheltered, kPlayerPointReach);
            for (float z = lo; z <= hi + 1e-4f; z += 0.05f) {
                spots.push_back({z, &p});
            }
        }
        std::stable_sort(spots.begin(), spots.end(),
                         [](const Spot& a, const Spot& b) { return std::fabs(a.z) > std::fabs(b.z); });
        // From the outside in: the chosen spots spread over the reach instead of crowding the middle.
        std::vector<Spot> chosen;
        for (const Spot& s : spots) {
            if (static_cast<int>(chosen.size()) == needed) {
                break;
            }
            bool apart = true;
            for (const Spot& c : chosen) {
                apart = apart && std::fabs(c.z - s.z) >= 0.9f;
            }
            if (apart) {
                chosen.push_back(s);
            }
        }
        for (const Spot& s : chosen) {
            const float px = rowX + 0.5f * s.prop->prop->size.x + kPointGap;
            addPoint({px, 0, std::round(s.z * 100.0f) / 100.0f}, s.prop->id, false, group, "None");
        }
        return static_cast<int>(chosen.size()) == needed;
    }

    void layGroup(int k) {
        const float X = groupX(k);
        const auto& plan = m_groups[static_cast<size_t>(k - 1)];

        // The player's cover: three pieces just ahead of the group position; its three points keep
        // near the lane's middle, where the camera sees the player whole.
        reserve({X, 0, 0});
        reserve({X + kAIStart, 0, 0});
        bool sheltered = false;
        for (int attempt = 0; attempt < 20 && !sheltered; ++attempt) {
            // A row whose props leave too few spots near the middle is laid again.
            const size_t props = m_files.environment.modelList.size(), taken = m_taken.size(),
                         points = m_points.size(), navPoints = m_files.nav.modelList.size();
            const int nextId = m_nextId;
            const auto playerRow = layRow(X + kPlayerRow, k, 3, 3, kPlayerRowHalfWidth);
            sheltered = addPlayerPoints(playerRow, X + kPlayerRow, 3, k);
            if (!sheltered) {
                m_files.environment.modelList.resize(props);
                m_files.nav.modelList.resize(navPoints);
                m_taken.resize(taken);
                m_points.resize(points);
                m_nextId = nextId;
            }
        }
        if (!sheltered) {
            throw std::runtime_error("layout " + std::to_string(m_layout) + " group " + std::to_string(k) +
                                     ": the player's row shelters fewer than three points");
        }

        // The robots' cover: two rows; one spare point beyond the group's robots, so a robot whose
        // cover is shot away finds another.
        const auto rowA = layRow(X + kRobotRowA, k, 3, (plan.robots + 2) / 2, kNearRowHalfWidth);
        const auto rowB =
            layRow(X + kRobotRowB, k, plan.robots > 4 ? 3 : 2, (plan.robots + 1) / 2, kFarRowHalfWidth);
        std::vector<std::pair<const Placed*, float>> robotProps;
        for (size_t i = 0; i < std::max(rowA.size(), rowB.size()); ++i) {
            if (i < rowB.size()) {
                robotProps.push_back({&rowB[i], X + kRobotRowB});
            }
            if (i < rowA.size()) {
                robotProps.push_back({&rowA[i], X + kRobotRowA});
            }
        }
        if (!addCoverPoints(robotProps, plan.robots + 1, -1.0f, true, k)) {
            throw std::runtime_error("layout " + std::to_string(m_layout) + " group " + std::to_string(k) +
                                     ": the robot rows shelter too few points");
        }

        // Shield bearers stand in the open in front of the robot rows, each on its own spot; the
        // spot names the nearest robot cover.
        if (plan.shields > 0) {
            static constexpr float kDunZ[] = {-1.4f, 1.4f, -2.8f, 2.8f, 0.0f};
            for (int i = 0; i < std::min(plan.shields + 1, 5); ++i) {
                const float z = kDunZ[i];
                const Placed* nearest = &rowA.front();
                for (const Placed& p : rowA) {
                    if (std::fabs(p.z - z) < std::fabs(nearest->z - z)) {
                        nearest = &p;
                    }
                }
                addPoint({X + kDunRow, 0, z}, nearest->id, true, k, "Dun");
            }
        }

        // The middle field: loose props that fly when hit, a bulky obstacle now and then, and small
        // things on the floor.
        const int loose = 2 + m_dice.below(2);
        placeScattered(m_theme.loose, loose, X - 5.5f, X - 9.5f, k);
        if (!m_theme.bulky.empty() && m_dice.below(3) > 0) {
            placeScattered(m_theme.bulky, 1, X - 6.0f, X - 9.0f, k, 4.0f);
        }
        placeScattered(m_theme.decor, 2 + m_dice.below(3), X + 3.0f, X - 20.0f, k);
    }

    // Puts `count` props from `pool` at free places between x `from` and `to` (from > to).
    void placeScattered(const std::vector<const PropDef*>& pool, int count, float from, float to, int group,
                        float minSide = 0.0f) {
        if (pool.empty()) {
            return;
        }
        for (int placed = 0, tries = 0; placed < count && tries < 60; ++tries) {
            const PropDef& p = *m_dice.pick(pool);
            const float z0 = minSide > 0 ? minSide : -kFieldHalfWidth;
            float z = m_dice.range(z0, kFieldHalfWidth);
            if (minSide > 0 && m_dice.below(2) == 0) {
                z = -z;
            }
            const Vec3 pos{m_dice.range(to, from), 0, z};
            const float yaw = p.move || p.noNav ? static_cast<float>(m_dice.below(4) * 90) : 90.0f;
            const Footprint f = footprint(p, pos, yaw, Vec3(1));
            if (std::fabs(f.z0) > kSideZ - 1.5f || std::fabs(f.z1) > kSideZ - 1.5f || !free(f, 1.0f)) {
                continue;
            }
            // Anything taller than cover keeps out of the camera's line to the robots.
            if (p.size.y > kMaxCoverHeight && f.z0 < kSightHalfWidth && f.z1 > -kSightHalfWidth) {
                continue;
            }
            addProp(p, pos, yaw, p.move ? group : 0);
            ++placed;
        }
    }

    void layFloor(float from, float to) {
        // Slabs of one kind per layout, each stretched over at most one segment of the lane.
        const PropDef& slab = *m_dice.pick(m_theme.floor);
        const float width = 2.0f * (kSideZ + 1.5f);
        for (float x = from; x > to + 0.01f;) {
            const float length = std::min(kSegment, x - to);
            const Vec3 scale{length / slab.size.x, 1, width / slab.size.z};
            addProp(slab, {x - 0.5f * length, -slab.size.y, 0}, 0.0f, 0, scale);
            x -= length;
        }
        m_taken.clear(); // the floor is walked on, it takes no room
    }

    void layEndWall(const PropDef* wall, float x) {
        const float width = 2.0f * (kSideZ + 1.0f);
        addProp(*wall, {x, 0, 0}, 0.0f, 0, {1, 1, width / wall->size.z});
    }

    void laySides(float from, float to) {
        for (float side : {-1.0f, 1.0f}) {
            float x = from - 0.5f;
            while (x > to + 2.0f) {
                const PropDef& p = *m_dice.pick(m_theme.side);
                const float length = p.size.z;
                if (x - length < to) {
                    break;
                }
                const float z = side * (kSideZ + 0.5f * std::min(p.size.x, 2.0f) - 0.6f);
                addProp(p, {x - 0.5f * length, 0, z}, 90.0f, 0);
                x -= length + m_dice.range(0.2f, 1.2f);
            }
        }
    }

    int m_layout;
    const Theme& m_theme;
    const std::vector<game::GroupPlanEntry>& m_groups;
    Dice m_dice;
    game::LevelFiles m_files;
    int m_nextId = 1;
    std::vector<Footprint> m_taken;
    std::vector<Footprint> m_points;
};

// One record a line, so a change to a layout reads well in a diff.
template <typename T> std::string writeFile(const T& all) {
    nlohmann::json j = all;
    std::string out = "{\n";
    bool firstKey = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        out += firstKey ? "" : ",\n";
        firstKey = false;
        out += "  " + nlohmann::json(it.key()).dump() + ": ";
        if (it.key() == "modelList") {
            out += "[";
            for (size_t i = 0; i < it->size(); ++i) {
                out += (i ? ",\n    " : "\n    ") + (*it)[i].dump();
            }
            out += it->empty() ? "]" : "\n  ]";
        } else {
            out += it->dump();
        }
    }
    return out + "\n}\n";
}

const char* themeOf(int layout) {
    static constexpr const char* kThemes[] = {"market", "street", "depot"};
    return kThemes[(layout - 1) % 3];
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"levelgen - lays out the battle levels and writes their five level files each"};
    std::string cataloguePath;
    std::string planPath;
    std::string outDir;
    bool check = false;
    app.add_option("--catalogue", cataloguePath, "The prop catalogue (content/props/props.json)")->required();
    app.add_option("--groups", planPath, "The group plan (content/levels/groups.csv)")->required();
    app.add_option("--out", outDir, "The resource root that holds LevelData/ (assets)")->required();
    app.add_flag("--check", check,
                 "Write nothing; fail when a level file differs from what would be written");
    CLI11_PARSE(app, argc, argv);

    try {
        std::string error;
        auto catalogue = game::PropCatalogue::parseText(readAll(cataloguePath), error);
        if (!catalogue) {
            throw std::runtime_error(cataloguePath + ": " + error);
        }
        auto plan = game::ParseGroupPlan(readAll(planPath), error);
        if (!plan) {
            throw std::runtime_error(planPath + ": " + error);
        }
        std::map<std::string, Theme> themes;
        for (const char* t : {"market", "street", "depot"}) {
            themes.emplace(t, collectTheme(*catalogue, t));
        }
        int differing = 0;
        int written = 0;
        for (const auto& [layout, groups] : *plan) {
            const game::LevelFiles files = LayoutBuilder(layout, themes.at(themeOf(layout)), groups).build();
            const std::pair<std::string_view, std::string> outputs[] = {
                {game::kEnviromentFolder, writeFile(files.environment)},
                {game::kNavFolder, writeFile(files.nav)},
                {game::kGroupFolder, writeFile(files.group)},
                {game::kAIStartFolder, writeFile(files.aiStart)},
                {game::kCameraFolder, writeFile(files.camera)},
            };
            for (const auto& [folder, text] : outputs) {
                const fs::path file = fs::path(outDir) / folder / (files.name + ".json");
                if (engine::readFileText(file) == text) {
                    continue;
                }
                if (check) {
                    std::fprintf(stderr, "levelgen: %s differs from what the generator writes\n",
                                 file.string().c_str());
                    ++differing;
                    continue;
                }
                fs::create_directories(file.parent_path());
                std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
                ++written;
            }
        }
        if (check && differing) {
            std::fprintf(
                stderr,
                "levelgen: %d level files are out of date; run build/levelgen with --out assets (without "
                "--check) and commit the result.\n",
                differing);
            return 1;
        }
        if (check) {
            std::printf("levelgen: %zu layouts, every level file up to date\n", plan->size());
        } else {
            std::printf("levelgen: %zu layouts, %d level files written\n", plan->size(), written);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
