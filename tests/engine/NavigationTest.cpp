/*
 * Builds small scenes of box colliders with NavMarkers and checks the surface Navigation makes of
 * them, the paths it answers and the agents that walk those paths. Scene objects are the input:
 * `build()` turns them into a surface, `calculatePath` and an agent's `setDestination` ask it for
 * routes, and stepping the runtime moves the agents. The order matters, because a box that is
 * placed, moved or switched off shows in the routes only after the next `build()`. Baked surfaces,
 * heights on uneven floors and refused builds get scenes or checks of their own.
 */
#include "engine/nav/Navigation.h"
#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMarker.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Template.h"
#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>

#include <limits>

using namespace engine;

namespace {

// A 20 × 10 m floor (x −10…10, z −5…5, top at y = 0) and a wall across it at x = 0 that leaves a
// gap at one end.
class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() : nav(rt.scene().addSystem<Navigation>()) {
        GameObject* floor = rt.scene().createObject("floor");
        // The box is 1 m high, so its centre goes half a metre down to bring the top face to y =
        // 0.
        floor->transform().setLocalPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({20, 1, 10});
        floor->addComponent<NavMarker>()->setArea(NavArea::Walkable);
        wall = prop("wall", {0, 1, -1}, {1, 2, 8}); // z −5…3: the gap is at z 3…5
    }

    // The marker keeps its default area, unlike the floor's, which is set to Walkable; such a box
    // is cut out of the surface at the next `build()`.
    GameObject* prop(const char* name, const Vec3& position, const Vec3& size) {
        GameObject* go = rt.scene().createObject(name);
        go->transform().setLocalPosition(position);
        go->addComponent<BoxCollider>()->setSize(size);
        go->addComponent<NavMarker>();
        return go;
    }

    // Makes the agent without needing a surface, so a test may call it before `build()`. Expected
    // times and distances in the tests rest on the 5 m/s set here, which is about 0.083 m in a
    // frame at 60 frames a second.
    NavMeshAgent* agentAt(const Vec3& position) {
        GameObject* go = rt.scene().createObject("agent");
        go->transform().setLocalPosition(position);
        auto* agent = go->addComponent<NavMeshAgent>();
        agent->setSpeed(5);
        agent->setAngularSpeed(720);
        return agent;
    }

    // Steps frames until the agent has no route left or `seconds` pass; returns the frames taken.
    int walk(NavMeshAgent& agent, float seconds) {
        // The limit, 600 frames for 10 seconds, ends the loop for an agent that never arrives, so
        // that the failure shows in the caller's expectations and not as a hang.
        int frames = 0;
        while (agent.hasPath() && frames < static_cast<int>(seconds * 60)) {
            rt.step();
            ++frames;
            const Vec3 p = agent.transform().position();
            // Once set, the flag stays set for the rest of the test. The region is the wall as the
            // constructor places it, x −0.5…0.5 and z below 3, so the flag says nothing about a
            // wall that a test has moved.
            inWall = inWall || (std::abs(p.x) < 0.5f && p.z < 3.0f && std::abs(p.z) < 100);
        }
        return frames;
    }

    // Must stay declared before `nav`: members are initialised in this order, and `nav` refers to
    // a system added to this runtime's scene.
    Runtime rt;
    Navigation& nav;
    // Kept for the tests that move, scale or deactivate the wall; the object itself is created by
    // the scene.
    GameObject* wall = nullptr;
    bool inWall = false;
};

// The same floor and wall in a runtime of its own whose resources hold `bakedRoot`.
struct BakedScene {
    // Leaves `build()` to the caller, who can then check whether the surface was loaded or made.
    // The default wall position equals the fixture's; another one gives different boxes and so no
    // match with a stored surface.
    explicit BakedScene(const std::filesystem::path& bakedRoot, const Vec3& wallAt = {0, 1, -1})
        : rt(options(bakedRoot)) {
        nav = &rt.scene().addSystem<Navigation>();
        GameObject* floor = rt.scene().createObject("floor");
        floor->transform().setLocalPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({20, 1, 10});
        floor->addComponent<NavMarker>()->setArea(NavArea::Walkable);
        GameObject* wall = rt.scene().createObject("wall");
        wall->transform().setLocalPosition(wallAt);
        wall->addComponent<BoxCollider>()->setSize({1, 2, 8});
        wall->addComponent<NavMarker>();
    }
    // Static because it is called in the initialiser list, before `rt` and `nav` exist.
    static RuntimeOptions options(const std::filesystem::path& root) {
        RuntimeOptions o;
        o.headless = true;
        o.roots = {root};
        return o;
    }
    Runtime rt;
    Navigation* nav = nullptr;
};

// The stream is a temporary, so the file is closed when the statement ends and can be read as soon
// as the function returns. An existing file is replaced, which the damaged-file step relies on.
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(NavigationTest, ABakedSurfaceIsLoadedOnlyForExactlyTheBoxesItWasBuiltFrom) {
    testing_support::TempDir root;
    std::vector<uint8_t> built;
    std::string name;
    {
        // The folder is still empty, so this runtime has to build the surface itself. It supplies
        // both the bytes and the name under which a later runtime will look for them.
        BakedScene first(root.path());
        ASSERT_TRUE(first.nav->build());
        EXPECT_FALSE(first.nav->loadedFromBake());
        built = first.nav->bakedBytes();
        name = first.nav->bakedName();
    }
    writeBytes(root.path() / (name + ".bin"), built);

    // A second runtime with equal boxes and the same root finds the file by name and takes it
    // instead of building.
    BakedScene same(root.path());
    ASSERT_TRUE(same.nav->build());
    EXPECT_TRUE(same.nav->loadedFromBake());
    EXPECT_EQ(same.nav->bakedBytes(), built) << "the loaded surface is the one a build makes";
    const NavPath around = same.nav->calculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(around.status, NavPathStatus::Complete);

    // A wall a hair's breadth away builds from other boxes: the baked surface is not taken.
    BakedScene moved(root.path(), {0.001f, 1, -1});
    ASSERT_TRUE(moved.nav->build());
    EXPECT_FALSE(moved.nav->loadedFromBake());

    // A damaged file is reported and the surface built anew.
    std::vector<uint8_t> damaged(built.begin(),
                                 built.begin() + static_cast<std::ptrdiff_t>(built.size() / 2));
    // Half the bytes under the same name: the scene still leads to this file, but the content
    // cannot be used.
    writeBytes(root.path() / (name + ".bin"), damaged);
    // Opened before the build, because the warning is raised while building.
    LogCapture log;
    BakedScene broken(root.path());
    ASSERT_TRUE(broken.nav->build());
    EXPECT_FALSE(broken.nav->loadedFromBake());
    // Falling back gives the same bytes as the first build, so a damaged file does not change the
    // surface.
    EXPECT_EQ(broken.nav->bakedBytes(), built);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "does not match"));
}

TEST_F(NavigationTest, AgentWalksAroundTheWallAndEndsExactlyOnItsDestination) {
    ASSERT_TRUE(nav.build());
    EXPECT_GT(nav.polygonCount(), 0);
    NavMeshAgent* agent = agentAt({-5, 0, 0});
    const Vec3 target(5, 0, 0.37f);
    ASSERT_TRUE(agent->setDestination(target));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_EQ(agent->destination(), target);
    // Round the bare wall corners (−0.5, 3) and (0.5, 3) the way would be about 5.4 + 1 + 5.2 =
    // 11.6 m. A length above 12 m therefore also shows that the route keeps some distance from the
    // wall.
    const float planned = agent->remainingDistance();
    EXPECT_GT(planned, 12.0f) << "the straight line is blocked; the route goes round by the gap";
    // The two ends and at least one bend between them.
    EXPECT_GE(agent->pathCorners().size(), 3u);

    // Ten seconds at 5 m/s would cover 50 m, far more than the route, so reaching the limit means
    // the agent did not arrive.
    const int frames = walk(*agent, 10);
    EXPECT_FALSE(inWall);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->transform().position(), target) << "arrives exactly, not merely close";
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_EQ(agent->velocity(), Vec3(0));
    // Never faster than its speed: 5 m/s.
    EXPECT_GE(frames / 60.0f, planned / 5.0f);
    // It faces the way it walked last: from the gap down towards +x, −z.
    const Vec3 forward = agent->transform().forward();
    EXPECT_GT(forward.x, 0.3f);
    EXPECT_LT(forward.z, 0.0f);

    rt.stepFrames(30);
    EXPECT_EQ(agent->transform().position(), target) << "and stays there";
}

struct ClampCase {
    const char* what;
    Vec3 destination;
    Vec3 expectedNear; // where the agent should end, within a cell and the agent radius
    // GoogleTest finds this function by the argument's type and prints the description instead of
    // the raw bytes of the struct.
    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.what; }
};

// Joins the fixture's floor and wall with a parameter; each case gets a fresh scene.
class NavigationClampTest : public NavigationTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(NavigationClampTest, DestinationOffTheSurfaceIsClampedToTheNearestPoint) {
    const ClampCase& c = GetParam();
    ASSERT_TRUE(nav.build());
    NavMeshAgent* agent = agentAt({-5, 0, 0});
    ASSERT_TRUE(agent->setDestination(c.destination)) << c.what;
    // `destination()` gives back the clamped point, not the one asked for, and the walk below must
    // end on exactly that point.
    const Vec3 end = agent->destination();
    // The tolerance allows for the margin kept along edges: for the floor that ends at x = 10, the
    // expected 9.6 accepts 9.15 to 10.05.
    EXPECT_NEAR(end.x, c.expectedNear.x, 0.45f) << c.what;
    EXPECT_NEAR(end.z, c.expectedNear.z, 0.45f) << c.what;
    EXPECT_NEAR(end.y, 0.0f, 0.25f) << c.what;
    walk(*agent, 20);
    EXPECT_FALSE(agent->hasPath()) << c.what;
    EXPECT_EQ(agent->transform().position(), end) << c.what;
    EXPECT_EQ(nav.nearestPoint(c.destination).has_value(), true);
}

// In the first case x = −0.3 lies 0.2 m behind the wall's left face at −0.5 and 0.8 m from the
// right one, so the nearest floor is on the left. The second point is 20 m past the floor's end at
// x = 10, and the third hangs 8 m above the floor, so only its height changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationClampTest,
    ::testing::Values(ClampCase{"inside the wall, near its left face", {-0.3f, 1, -2}, {-0.6f, 0, -2}},
                      ClampCase{"beyond the floor's end", {30, 0, 0}, {9.6f, 0, 0}},
                      ClampCase{"high above the floor", {-6, 8, 2}, {-6, 0, 2}}),
    [](const auto& info) { return testing_support::caseName(info.param.what); });

TEST_F(NavigationTest, StoppedAgentKeepsItsRouteAndResumes) {
    ASSERT_TRUE(nav.build());
    // At z = 4 the lane runs through the gap at z 3…5, so the agent can walk straight along x.
    NavMeshAgent* agent = agentAt({-5, 0, 4});
    const Vec3 target(5, 0, 4);
    ASSERT_TRUE(agent->setDestination(target));
    rt.stepFrames(20);
    // Twenty frames at 5 m/s cover at most 1.7 m of the 10 m, so the agent is stopped with route
    // still ahead of it.
    const Vec3 halfway = agent->transform().position();
    EXPECT_GT(halfway.x, -5.0f);

    agent->setIsStopped(true);
    rt.stepFrames(30);
    EXPECT_EQ(agent->transform().position(), halfway);
    // A stopped agent still has its route, which is what separates `setIsStopped` from `resetPath`
    // below.
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vec3(0));

    agent->setIsStopped(false);
    walk(*agent, 10);
    EXPECT_EQ(agent->transform().position(), target);

    // resetPath and disabling both drop the route on the spot.
    ASSERT_TRUE(agent->setDestination({-5, 0, 4}));
    rt.stepFrames(10);
    agent->resetPath();
    const Vec3 dropped = agent->transform().position();
    rt.stepFrames(10);
    EXPECT_EQ(agent->transform().position(), dropped);
    ASSERT_TRUE(agent->setDestination({-5, 0, 4}));
    agent->setEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    // Enabling the agent again must not bring the old route back, so it stays where it was
    // dropped.
    agent->setEnabled(true);
    rt.stepFrames(10);
    EXPECT_EQ(agent->transform().position(), dropped);
}

TEST_F(NavigationTest, NoWalkingWhileTheTimeScaleIsZero) {
    ASSERT_TRUE(nav.build());
    NavMeshAgent* agent = agentAt({-5, 0, 4});
    ASSERT_TRUE(agent->setDestination({5, 0, 4}));
    // The route is set before time stops, so only the time scale can hold the agent in place.
    rt.scene().time().setTimeScale(0);
    rt.stepFrames(60);
    EXPECT_EQ(agent->transform().position(), Vec3(-5, 0, 4));
    rt.scene().time().setTimeScale(1);
    rt.stepFrames(60);
    // Sixty frames are one second, enough for 5 m at full speed, from −5 to 0. The bound of −2
    // leaves 2 m for getting up to speed.
    EXPECT_GT(agent->transform().position().x, -2.0f);
}

TEST_F(NavigationTest, RebuildAfterPropsMovedChangesTheRoutesOfWalkingAgents) {
    ASSERT_TRUE(nav.build());
    NavMeshAgent* agent = agentAt({-5, 0, 0});
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    auto maxZ = [](const std::vector<Vec3>& corners) {
        // Lower than any z on the floor, which spans −5…5, so the first corner replaces it.
        float z = -100;
        for (const Vec3& c : corners) {
            z = std::max(z, c.z);
        }
        return z;
    };
    EXPECT_GT(maxZ(agent->pathCorners()), 3.0f) << "through the gap at z 3…5";

    // The wall slides so the gap is at the other end: z −5…−3.
    wall->transform().setLocalPosition({0, 1, 1});
    // The 8 m wall now covers z −3…5, yet the old surface still answers with a route through z
    // 3…5, which the wall blocks.
    const NavPath stale = nav.calculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_GT(maxZ(stale.corners), 3.0f) << "the surface changes only when built";
    ASSERT_TRUE(nav.build());
    // `setDestination` was not called again: `build()` itself gave the walking agent its new
    // route. Both ends lie at z = 0 and the bend is at negative z, so the largest z stays near 0.
    EXPECT_LT(maxZ(agent->pathCorners()), 0.5f) << "the walking agent took the new gap";
    const NavPath fresh = nav.calculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(fresh.status, NavPathStatus::Complete);
    EXPECT_LT(maxZ(fresh.corners), 0.5f);
    walk(*agent, 10);
    EXPECT_EQ(agent->transform().position(), Vec3(5, 0, 0));

    // A prop that closes the gap leaves only a partial route.
    prop("plug", {0, 1, -4}, {1, 2, 2});
    ASSERT_TRUE(nav.build());
    // The plug covers z −5…−3, just the gap that was left. A partial route stays on the start's
    // side of the wall, hence the negative x of its last corner.
    const NavPath blocked = nav.calculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(blocked.status, NavPathStatus::Partial);
    EXPECT_LT(blocked.corners.back().x, 0.0f);
}

// A surface answers a path asked for again from what it kept; the answer must be the one a fresh
// surface gives, whichever ends were asked for in between (ends sharing a start or a goal, more of
// them than it keeps).
TEST_F(NavigationTest, APathAskedAgainIsThePathAFreshSurfaceGives) {
    std::vector<std::pair<Vec3, Vec3>> ends;
    // Makes 4 × 40 = 160 pairs. The starts are x −8, −6.5, −5 and −3.5; the goals run from x 6 to
    // 7.9 in steps of 0.1, first at z −4 behind the wall, then at z 4 in line with the gap.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 40; ++j) {
            ends.push_back({{-8 + 1.5f * static_cast<float>(i), 0, -4},
                            {6 + 0.1f * static_cast<float>(j % 20), 0, j < 20 ? -4.0f : 4.0f}});
        }
    }
    std::vector<NavPath> fresh;
    for (const auto& [from, to] : ends) {
        // Without `clear()` the next `build()` would find the scene unchanged and keep the
        // surface, along with the answers it remembers, and the path would not be a fresh one.
        nav.clear();
        ASSERT_TRUE(nav.build());
        fresh.push_back(nav.calculatePath(from, to));
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < ends.size(); ++k) {
            // The second round runs backwards, so what was asked just before a pair differs
            // between the rounds: pair 159 is asked twice in a row, while pair 0 has 318 other
            // questions between its two turns.
            const size_t i = round == 0 ? k : ends.size() - 1 - k;
            const NavPath again = nav.calculatePath(ends[i].first, ends[i].second);
            EXPECT_EQ(again.status, fresh[i].status) << "ends " << i << ", round " << round;
            EXPECT_EQ(again.corners, fresh[i].corners) << "ends " << i << ", round " << round;
        }
    }
}

TEST_F(NavigationTest, AnUnchangedSceneKeepsItsSurfaceAndClearDropsIt) {
    ASSERT_TRUE(nav.build());
    NavMeshAgent* agent = agentAt({-5, 0, 0});
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    const std::vector<Vec3> route = agent->pathCorners();
    // Nothing in the scene changed, so this build succeeds and leaves the agent's route as it was.
    ASSERT_TRUE(nav.build());
    EXPECT_EQ(agent->pathCorners(), route);

    // A prop taken away is a change like a prop moved: the way across opens.
    wall->setActive(false);
    ASSERT_TRUE(nav.build());
    // With the wall inactive the path has just its start and its end.
    EXPECT_EQ(agent->pathCorners().size(), 2u) << "straight across";

    // Dropping the surface also takes the routes of walking agents; until the next build a path
    // query answers Invalid.
    nav.clear();
    EXPECT_FALSE(nav.isBuilt());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(nav.calculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Invalid);
    wall->setActive(true);
    ASSERT_TRUE(nav.build());
    EXPECT_GT(nav.calculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);
}

TEST_F(NavigationTest, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    ASSERT_TRUE(nav.build());
    NavMeshAgent* agent = agentAt({-8, 0, 4});
    agent->setStoppingDistance(2);
    ASSERT_TRUE(agent->setDestination({-2, 0, 4}));
    walk(*agent, 10);
    EXPECT_FALSE(agent->hasPath());
    // The walk ends 2 m before x = −2, at −4. The tolerance is less than the 0.083 m of one frame
    // at full speed, so overrunning by a full frame would be noticed.
    EXPECT_NEAR(agent->transform().position().x, -4.0f, 0.05f);
}

TEST_F(NavigationTest, RefusesWithAClearErrorWhenItCannotWalk) {
    // One capture serves all three refusals below, which work because each is recognised by a
    // different message.
    LogCapture log;
    NavMeshAgent* agent = agentAt({-5, 0, 0});
    EXPECT_FALSE(agent->setDestination({5, 0, 0}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "no navigation surface is built"));
    EXPECT_EQ(nav.calculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Invalid);

    // With a surface in place, the disabled agent is the only reason left for the next refusal.
    ASSERT_TRUE(nav.build());
    agent->setEnabled(false);
    EXPECT_FALSE(agent->setDestination({5, 0, 0}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "enabled agent"));

    // A scene without a walkable floor keeps the surface it had.
    rt.scene().find("floor")->getComponent<NavMarker>()->setArea(NavArea::NotWalkable);
    EXPECT_FALSE(nav.build());
    EXPECT_TRUE(log.contains(LogLevel::Error, "nothing to walk on"));
    // A build that fails does not take the earlier surface away.
    EXPECT_TRUE(nav.isBuilt());
}

TEST_F(NavigationTest, AFloorTooLargeForTheGridIsRefusedAndTheSurfaceKept) {
    ASSERT_TRUE(nav.build());
    const int polygons = nav.polygonCount();
    GameObject* floor = rt.scene().find("floor");
    // The floor is 20 × 10 m, so the last scale makes it 1200 m on both sides: 20 × 60 and 10 ×
    // 120. The first two reach sizes of 2e31 m and 2e9 m, the second along x alone.
    for (const Vec3 scale : {Vec3(1e30f, 1, 1e30f), Vec3(1e8f, 1, 1), Vec3(60, 1, 120)}) {
        SCOPED_TRACE(scale.x);
        // A new capture for each scale, so a message from an earlier pass cannot satisfy this one.
        LogCapture log;
        floor->transform().setLocalScale(scale);
        EXPECT_FALSE(nav.build());
        EXPECT_TRUE(log.contains(LogLevel::Error, "more than a surface can cover")) << "20 m x 60 is 1200 m";
        EXPECT_TRUE(nav.isBuilt());
        // An equal polygon count shows that the surface in use is still the one from before the
        // refused build.
        EXPECT_EQ(nav.polygonCount(), polygons);
    }
    LogCapture log;
    // One coordinate that is not a number is enough for the refusal, and it has a message of its
    // own, apart from the size limit.
    floor->transform().setLocalScale({1, std::numeric_limits<float>::quiet_NaN(), 1});
    EXPECT_FALSE(nav.build());
    EXPECT_TRUE(log.contains(LogLevel::Error, "no finite place"));
}

TEST_F(NavigationTest, APropReachingFarPastTheFloorIsCutToTheGrid) {
    ASSERT_TRUE(nav.build());
    const int polygons = nav.polygonCount();
    // A wall thin across the lane and endlessly long: it closes the gap, and the floor is still built.
    wall->transform().setLocalScale({1, 1, 1e30f});
    // Scaled about its centre, the 8 m wall reaches 4e30 m each way along z and so crosses both
    // floor edges at z = ±5.
    ASSERT_TRUE(nav.build());
    EXPECT_NE(nav.polygonCount(), polygons);
    EXPECT_NE(nav.calculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Complete) << "no way round it";
    // Far away from the floor it changes nothing.
    wall->transform().setLocalScale(Vec3(1));
    wall->transform().setLocalPosition({1e30f, 1, 1e30f});
    // The wall is now at 1e30 m along both x and z and meets no part of the floor, so the way
    // across is open.
    ASSERT_TRUE(nav.build());
    EXPECT_EQ(nav.calculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Complete);
}

TEST_F(NavigationTest, WarpPlacesTheAgentOnTheSurface) {
    ASSERT_TRUE(nav.build());
    NavMeshAgent* agent = agentAt({-5, 0, 0});
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    EXPECT_TRUE(agent->warp({-7, 0, 2}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->transform().position(), Vec3(-7, 0, 2));
    EXPECT_TRUE(agent->isOnNavMesh());
    // The wall's faces are at x = ±0.5. The warp succeeds and puts the agent beside the wall; the
    // check accepts either side.
    EXPECT_TRUE(agent->warp({0, 0, -2})); // inside the wall
    EXPECT_GT(std::abs(agent->transform().position().x), 0.5f);
}

TEST_F(NavigationTest, TemplatesConfigureAgentsAndMarkers) {
    // Makes the component type names used in the templates known, so it has to come before
    // `instantiate`.
    registerEngineComponents();
    const Template robot("Prefabs/Test/Robot", nlohmann::json::parse(R"({
        "name": "Robot", "position": [-5, 0, 4],
        "components": [ { "type": "NavMeshAgent", "speed": 12, "angularSpeed": 360, "acceleration": 50,
                          "stoppingDistance": 0, "autoBraking": false } ] })"));
    const Template crate("Prefabs/Test/Crate", nlohmann::json::parse(R"({
        "name": "Crate", "position": [-6, 0.5, -3],
        "components": [ { "type": "BoxCollider", "size": [2, 1, 2] }, { "type": "NavMarker" } ] })"));
    crate.instantiate(rt.scene());
    GameObject* go = robot.instantiate(rt.scene());
    auto* agent = go->getComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed(), 12.0f);
    EXPECT_EQ(agent->acceleration(), 50.0f);
    EXPECT_FALSE(agent->autoBraking());
    ASSERT_TRUE(nav.build());
    // The crate covers x −7…−5 and z −4…−2, so its sides are 1 m from the point asked for, beyond
    // the 0.5 m searched.
    EXPECT_FALSE(nav.samplePosition({-6, 0, -3}, 0.5f)) << "the crate is cut out";
    EXPECT_TRUE(nav.samplePosition({-6, 0, 2}, 0.5f));
}

// Heights on the surface follow the floor: a level floor with a crate on it, a floor of two
// slabs a step apart, and a ramp rising 1 m over 10 m from the end of a level floor.
struct FloorCase {
    const char* what;
    std::vector<std::pair<Vec3, Vec3>> level; // upright slabs: position, size
    bool ramp;
    // Points of the floor's top (x and z probed), 3 m or more from a step, where the surface
    // blends the two heights.
    std::vector<Vec3> surface;
    friend void PrintTo(const FloorCase& c, std::ostream* os) { *os << c.what; }
};

// Does not use the NavigationTest fixture, whose floor and wall would lie among the slabs of the
// cases.
class NavigationHeightTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(NavigationHeightTest, SurfaceHeightsFollowTheFloor) {
    const FloorCase& c = GetParam();
    Runtime rt;
    Navigation& nav = rt.scene().addSystem<Navigation>();
    auto slab = [&](const Vec3& position, const Vec3& size, const Vec3& euler) {
        GameObject* go = rt.scene().createObject("floor");
        go->transform().setLocalPosition(position);
        go->transform().setLocalEulerAngles(euler);
        go->addComponent<BoxCollider>()->setSize(size);
        go->addComponent<NavMarker>()->setArea(NavArea::Walkable);
    };
    for (const auto& [position, size] : c.level) {
        slab(position, size, Vec3(0));
    }
    if (c.ramp) {
        // A rise of 1 m over 10 m makes the slope's length √(10² + 1²) = √101, about 10.05 m. The
        // middle of the top face is (5, 0.5); going half the thickness from there against the
        // face's normal (−sin, cos) gives the centre of the box.
        const float angle = std::atan(0.1f);
        // The top face runs from (0, 0) to (10, 1); the 1 m thick box hangs below it.
        slab(Vec3(5, 0.5f, 0) - 0.5f * Vec3(-std::sin(angle), std::cos(angle), 0), {std::sqrt(101.0f), 1, 6},
             {0, 0, glm::degrees(angle)});
    }
    // A crate covering x −7.5…−6.5 and z −2.5…−1.5 stands in every case; the probed points keep
    // clear of it.
    GameObject* crate = rt.scene().createObject("crate");
    crate->transform().setLocalPosition({-7, 0.5f, -2});
    crate->addComponent<BoxCollider>()->setSize({1, 1, 1});
    crate->addComponent<NavMarker>();
    ASSERT_TRUE(nav.build()) << c.what;

    for (const Vec3& p : c.surface) {
        // The probe starts half a metre above the expected height, so the height that comes back
        // is the surface's and not the probe's own.
        const auto found = nav.samplePosition(p + Vec3(0, 0.5f, 0), 1.0f);
        ASSERT_TRUE(found) << c.what << " at x " << p.x;
        // The tolerance is smaller than the 0.2 m step of the two slabs, so a surface that ignored
        // the step would fail.
        EXPECT_NEAR(found->y, p.y, 0.15f) << c.what << " at x " << p.x;
    }
    // The last point lies at the far end, so a complete path has to cross the step or climb the
    // ramp.
    const Vec3 far = c.surface.back();
    const NavPath path = nav.calculatePath({-8, 0, 0}, far);
    ASSERT_EQ(path.status, NavPathStatus::Complete) << c.what;
    EXPECT_LT(glm::length(path.corners.back() - far), 0.2f) << c.what;
}

// Slab tops are the centre height plus half the thickness: −0.5 + 0.5 = 0 and −0.3 + 0.5 = 0.2. On
// the ramp the height is a tenth of x, so x = 6 expects 0.6.
INSTANTIATE_TEST_SUITE_P(
    Floors, NavigationHeightTest,
    ::testing::Values(
        FloorCase{"level floor", {{{0, -0.5f, 0}, {20, 1, 10}}}, false, {{-5, 0, 3}, {0, 0, 0}, {8, 0, -3}}},
        FloorCase{"two slabs a step apart",
                  {{{-5, -0.5f, 0}, {10, 1, 10}}, {{5, -0.3f, 0}, {10, 1, 10}}},
                  false,
                  {{-6, 0, 1}, {-4, 0, -2}, {3, 0.2f, 2}, {8, 0.2f, 0}}},
        FloorCase{"ramp",
                  {{{-5, -0.5f, 0}, {10, 1, 10}}},
                  true,
                  {{-4, 0, 0}, {3, 0.3f, 0}, {6, 0.6f, 1}, {9, 0.9f, 0}}}),
    [](const auto& info) { return testing_support::caseName(info.param.what); });

} // namespace
