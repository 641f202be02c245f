#pragma once

#include "engine/core/Math.h"
#include "engine/nav/NavPath.h"
#include "engine/scene/SceneSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NavMeshAgent;

// The agent every surface is built for; all agents share it.
struct NavSettings {
    float agentRadius = 0.4f;   // clearance kept from props and edges
    float agentHeight = 2.0f;   // props hanging lower than this above the floor block the way
    float agentMaxClimb = 0.4f; // steps up or down
    float agentMaxSlope = 45;   // degrees
    float cellSize = 0.25f;     // horizontal resolution of the surface
    float cellHeight = 0.1f;
    bool operator==(const NavSettings&) const = default;
};

// The scene's navigation surface on Recast/Detour, and the agents that walk it.
//   scene.addSystem<Navigation>();  ... place the level ...  scene.system<Navigation>()->build();
// build() reads every active NavMarker: Walkable ones give the floor, NotWalkable ones (props) are
// cut out with the agent's radius around them. Build again after props move. Agents move before
// the components' update, on scaled time.
class Navigation : public SceneSystem {
public:
    explicit Navigation(NavSettings settings = {});
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    const NavSettings& settings() const { return m_settings; }
    // For the next build.
    void setSettings(const NavSettings& settings) { m_settings = settings; }

    // Builds the surface from the scene's markers now; false (with the reason in the error log)
    // when there is nothing to walk on. Agents that were walking plan their routes again. When the
    // marked boxes and the settings are exactly those the surface was built from, it is kept as it is.
    bool build();
    // Drops the surface; agents lose their routes until the next build.
    void clear();
    bool isBuilt() const;
    int polygonCount() const;

    // Surfaces built ahead of time (at build time, for every shipped layout) are found among the
    // resources under kBakedFolder by the name of what they were built from: a build whose marked
    // boxes and settings are bit for bit those of a baked surface loads it instead of building.
    static constexpr std::string_view kBakedFolder = "Navigation";
    // The resource name the current surface is baked under, and its bytes; empty when none is built.
    std::string bakedName() const;
    std::vector<uint8_t> bakedBytes() const;
    // Whether the current surface was loaded from a baked one.
    bool loadedFromBake() const;

    // The nearest point of the surface within `maxDistance` of `point`.
    std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance) const;
    // The nearest point of the surface, however far (none only when nothing is built).
    std::optional<Vec3> nearestPoint(const Vec3& point) const;
    // A route from `from` to `to`, both clamped to the surface first.
    NavPath calculatePath(const Vec3& from, const Vec3& to) const;
    // The same into `path`, whose corner list keeps its room: planning again allocates nothing.
    void calculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;

    // A box the surface is built from: its world corners and what it marks (defined by the builder).
    struct MarkedBox;

    void onAttach(Scene& scene) override;
    void preUpdate(Scene& scene) override;
    void onComponentDestroyed(Component& component) override;

private:
    friend class NavMeshAgent;
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);

    struct Mesh;
    // A path from `from` to `to` on the built surface `m`, worked out afresh.
    static void planAfresh(const Mesh& m, const Vec3& from, const Vec3& to, NavPath& path);
    // Makes `data` (Detour's tile) the surface; false when Detour refuses it.
    bool install(std::vector<uint8_t> data, int polygons, std::vector<MarkedBox> boxes, bool baked);
    bool loadBaked(std::vector<MarkedBox>& boxes);
    // Routes planned on the old surface are planned again on the new one.
    void reroute();

    NavSettings m_settings;
    Scene* m_scene = nullptr;
    std::unique_ptr<Mesh> m_mesh;
    std::vector<NavMeshAgent*> m_agents; // in the order they were enabled
    std::vector<NavMeshAgent*> m_moving; // scratch of preUpdate
    std::uint64_t m_membership = 0;      // grows whenever an agent joins or leaves
};

} // namespace engine
