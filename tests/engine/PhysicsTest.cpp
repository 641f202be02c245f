/*
 * Checks PhysicsWorld through small scenes: rays and overlaps against colliders, bodies that fall,
 * get pushed and report contacts, and templates that configure both. Queries are mostly asked
 * straight after objects are placed, with no step in between, since the world has to pick up moved
 * transforms, changed parents and removed objects by itself. Motion and contacts need time, so
 * those tests step the runtime first and then read transforms, velocities or the collisions that a
 * CollisionRecorder gathered. Expected points follow from box centres and half edges.
 */
#include "engine/animation/Animator.h"
#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Template.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

using namespace engine;

namespace {

// Compares each axis separately, so a failure names the coordinate that is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(rt.scene().addSystem<PhysicsWorld>()) {}

    // Gives the object a collider but no Rigidbody, so it is fixed scenery until a test adds a
    // body. With a parent, `position` is local to that parent.
    GameObject* box(const char* name, const Vec3& position, const Vec3& size = Vec3(1),
                    Transform* parent = nullptr) {
        GameObject* go = rt.scene().createObject(name, parent);
        go->transform().setLocalPosition(position);
        go->addComponent<BoxCollider>()->setSize(size);
        return go;
    }

    // Must stay declared before `physics`, which refers to a system living in this runtime's
    // scene.
    Runtime rt;
    PhysicsWorld& physics;
};

struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    const char* expectedObject; // null: no hit
    // Point and normal are read only when a hit is expected, so the cases that miss leave them
    // empty. The normal is compared axis by axis and has to be given at unit length.
    Vec3 point;
    Vec3 normal;
    friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.what; }
};

class PhysicsRaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycastTest, HitsTheClosestColliderWithPointNormalAndDistance) {
    const RayCase& c = GetParam();
    // The same three boxes stand in each case: "near" covers x 4.5…5.5, "far" covers x 9.5…10.5
    // and is 4 m high and deep, and "turned" stands apart around z = 8.
    box("near", {5, 0, 0});
    box("far", {10, 0, 0}, {1, 4, 4});
    GameObject* turned = box("turned", {0, 0, 8}, {2, 2, 2});
    turned->transform().setLocalEulerAngles({0, 45, 0});

    // Cast without a step first: the boxes and the rotation set just above must already count.
    const auto hit = physics.raycast(c.origin, c.direction, c.maxDistance);
    if (!c.expectedObject) {
        EXPECT_FALSE(hit) << c.what << ": hit " << (hit ? hit->gameObject->name() : "");
        // Leaves before the comparisons below, which would need a name and a hit.
        return;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->gameObject->name(), c.expectedObject) << c.what;
    // The hit names both the object and its collider, and the two have to belong together.
    EXPECT_EQ(hit->collider, hit->gameObject->getComponent<Collider>()) << c.what;
    expectNear(hit->point, c.point);
    expectNear(hit->normal, c.normal);
    // The distance is in metres and not in multiples of the direction: with direction (7, 0, 0) it
    // is still 4.5.
    EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), 1e-3f) << c.what;
}

const float kDiagonal = std::sqrt(2.0f); // the turned 2 m box reaches this far along its diagonals

// The near face lies at x = 4.5, so from the origin 4.4 m falls short and 4.6 m reaches it; the
// hop from 4.3 ends at 4.49, just before it. For the turned box, the face towards −x and −z is the
// plane x + (z − 8) = −√2. The ray at z = 8 − √2/2 meets it at x = −√2/2, the middle of the face,
// where the normal has equal parts along −x and −z.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycastTest,
    ::testing::Values(
        RayCase{"unbounded ray meets the nearer box first",
                {0, 0, 0},
                {1, 0, 0},
                physics::kInfinity,
                "near",
                {4.5f, 0, 0},
                {-1, 0, 0}},
        RayCase{"direction need not be unit length",
                {0, 0, 0},
                {7, 0, 0},
                physics::kInfinity,
                "near",
                {4.5f, 0, 0},
                {-1, 0, 0}},
        RayCase{"from beyond both, coming back",
                {20, 0, 0},
                {-1, 0, 0},
                physics::kInfinity,
                "far",
                {10.5f, 0, 0},
                {1, 0, 0}},
        RayCase{"above the near box, over it onto the taller far one",
                {0, 1, 0},
                {1, 0, 0},
                physics::kInfinity,
                "far",
                {9.5f, 1, 0},
                {-1, 0, 0}},
        RayCase{"straight down onto a top face",
                {5.2f, 10, 0.1f},
                {0, -1, 0},
                physics::kInfinity,
                "near",
                {5.2f, 0.5f, 0.1f},
                {0, 1, 0}},
        RayCase{"onto a face of a rotated box",
                {-10, 0, 8 - kDiagonal / 2},
                {1, 0, 0},
                physics::kInfinity,
                "turned",
                {-kDiagonal / 2, 0, 8 - kDiagonal / 2},
                {-kDiagonal / 2, 0, -kDiagonal / 2}},
        RayCase{"a segment that ends short of the box", {0, 0, 0}, {1, 0, 0}, 4.4f, nullptr, {}, {}},
        RayCase{
            "a segment that just reaches it", {0, 0, 0}, {1, 0, 0}, 4.6f, "near", {4.5f, 0, 0}, {-1, 0, 0}},
        // A shot's hop from one frame to the next is short and runs along an axis more often than not.
        RayCase{"a short hop that crosses the near face",
                {4.4f, 0.2f, 0},
                {1, 0, 0},
                0.2f,
                "near",
                {4.5f, 0.2f, 0},
                {-1, 0, 0}},
        RayCase{"a short hop down onto the top face",
                {4.8f, 0.6f, -0.3f},
                {0, -1, 0},
                0.2f,
                "near",
                {4.8f, 0.5f, -0.3f},
                {0, 1, 0}},
        RayCase{"a short hop just above the near box", {4.4f, 0.51f, 0}, {1, 0, 0}, 0.2f, nullptr, {}, {}},
        RayCase{"a short hop that stops short of the face", {4.3f, 0, 0}, {1, 0, 0}, 0.19f, nullptr, {}, {}},
        RayCase{"pointing away", {0, 0, 0}, {-1, 0, 0}, physics::kInfinity, nullptr, {}, {}},
        RayCase{"zero direction", {0, 0, 0}, {0, 0, 0}, physics::kInfinity, nullptr, {}, {}},
        RayCase{"negative distance", {0, 0, 0}, {1, 0, 0}, -1.0f, nullptr, {}, {}},
        RayCase{"starting inside the near box it meets the far one",
                {5, 0, 0},
                {1, 0, 0},
                physics::kInfinity,
                "far",
                {9.5f, 0, 0},
                {-1, 0, 0}}),
    [](const auto& info) { return testing_support::caseName(info.param.what); });

TEST_F(PhysicsTest, RaycastAllListsEveryColliderNearestFirst) {
    box("near", {5, 0, 0});
    box("far", {10, 0, 0});
    GameObject* ball = rt.scene().createObject("ball");
    ball->transform().setLocalPosition({7, 0, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.5f);

    // The objects were made in the order near, far, ball, so the expected order near, ball, far
    // can only come from sorting by distance.
    const auto hits = physics.raycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name(), "near");
    EXPECT_EQ(hits[1].gameObject->name(), "ball");
    EXPECT_EQ(hits[2].gameObject->name(), "far");
    expectNear(hits[1].point, {6.5f, 0, 0});
    // The first face is at x = 4.5, beyond the 3 m allowed, so the list is empty.
    EXPECT_TRUE(physics.raycastAll({0, 0, 0}, {1, 0, 0}, 3.0f).empty());

    // A linecast runs between two points and goes no further: from 20 to 8 it meets the face at
    // 10.5, while the one below, ending at 12, stops short of it.
    const auto line = physics.linecast({20, 0, 0}, {8, 0, 0});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->gameObject->name(), "far");
    EXPECT_FALSE(physics.linecast({20, 0, 0}, {12, 0, 0}));
}

TEST_F(PhysicsTest, TriggersAndTheIgnoreRaycastLayerAreSkippedUnlessAsked) {
    GameObject* trigger = box("trigger", {3, 0, 0});
    trigger->getComponent<BoxCollider>()->setIsTrigger(true);
    GameObject* hidden = box("hidden", {4, 0, 0});
    hidden->setLayer(physics::kIgnoreRaycastLayer);
    box("wall", {6, 0, 0});

    // With the default arguments both nearer boxes are passed over, the trigger at x = 3 and the
    // hidden one at x = 4.
    auto hit = physics.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "wall");

    // Asking for triggers leaves the layer mask as it was, so the trigger is found and the hidden
    // box would still be skipped.
    hit = physics.raycast({0, 0, 0}, {1, 0, 0}, physics::kInfinity, physics::kDefaultRaycastLayers,
                          QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "trigger");

    // The other way round: all layers are let in but triggers are not, so the ray passes the
    // trigger and stops at the hidden box.
    hit = physics.raycast({0, 0, 0}, {1, 0, 0}, physics::kInfinity, physics::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "hidden");

    hit = physics.raycast({0, 0, 0}, {1, 0, 0}, physics::kInfinity,
                          physics::kDefaultRaycastLayers & ~(1u << 0));
    EXPECT_FALSE(hit) << "every collider is on layer 0 or the ignored one";
}

TEST_F(PhysicsTest, ChildColliderFollowsParentMoveRotationAndScaleWithoutAStep) {
    GameObject* parent = rt.scene().createObject("parent");
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = box("child", {1, 0, 0}, Vec3(1), &parent->transform());
    // The parent's scale of 2 doubles both offsets: the child's x goes from 1 to 2 and the
    // collider's centre from y 0.5 to 1.
    child->getComponent<BoxCollider>()->setCenter({0, 0.5f, 0});

    // World box: centre (2, 1, 0), edge 2.
    auto hit = physics.raycast({-10, 1, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, child);
    expectNear(hit->point, {1, 1, 0});
    expectNear(child->getComponent<Collider>()->worldCenter(), {2, 1, 0});

    parent->transform().setLocalPosition({0, 0, 5});
    hit = physics.raycast({-10, 1, 5}, {1, 0, 0});
    ASSERT_TRUE(hit) << "moving the parent moves the child's collider";
    expectNear(hit->point, {1, 1, 5});
    // The old place has to be empty as well; a collider left behind there would be hit.
    EXPECT_FALSE(physics.raycast({-10, 1, 0}, {1, 0, 0}));

    // A quarter turn about y takes +x to −z, so the child, 2 m out from a parent at z = 5, comes
    // to z = 5 − 2 = 3.
    parent->transform().setLocalEulerAngles({0, 90, 0}); // the child swings to (0, 1, 3)
    hit = physics.raycast({0, 10, 3}, {0, -1, 0});
    ASSERT_TRUE(hit);
    expectNear(hit->point, {0, 2, 3});

    parent->transform().setLocalScale({1, 1, 1}); // child at (0, 0.5, 4), edge 1
    hit = physics.raycast({0, 10, 4}, {0, -1, 0});
    ASSERT_TRUE(hit);
    expectNear(hit->point, {0, 1, 4});

    // Moved under a new parent that moves afterwards; objects without colliders moving in between.
    GameObject* carrier = rt.scene().createObject("carrier");
    GameObject* bystander = rt.scene().createObject("bystander");
    // With `false` the child keeps its local position (1, 0, 0) and takes its place from the new
    // parent, instead of staying where it was in the world.
    child->transform().setParent(&carrier->transform(), false); // child at (1, 0.5, 0), edge 1
    bystander->transform().setLocalPosition({3, 3, 3});
    // This cast makes the world take in the change of parent. The one after the move can then
    // succeed only if the carrier's own move is noticed.
    ASSERT_TRUE(physics.raycast({1, 10, 0}, {0, -1, 0}));
    carrier->transform().setLocalPosition({0, 0, -6});
    bystander->transform().setLocalPosition({4, 4, 4});
    hit = physics.raycast({1, 10, -6}, {0, -1, 0});
    ASSERT_TRUE(hit) << "the new parent's move is seen";
    expectNear(hit->point, {1, 1, -6});
    EXPECT_FALSE(physics.raycast({1, 10, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, CollidersLeaveWithTheirObjectsActivationEnableAndDestroy) {
    GameObject* parent = rt.scene().createObject("parent");
    GameObject* wall = box("wall", {5, 0, 0}, Vec3(1), &parent->transform());
    // Casts anew at each call, so each check sees the scene as it is at that moment.
    auto hits = [&] { return physics.raycast({0, 0, 0}, {1, 0, 0}).has_value(); };
    ASSERT_TRUE(hits());

    parent->setActive(false);
    EXPECT_FALSE(hits()) << "an inactive parent takes its children's colliders away";
    parent->setActive(true);
    EXPECT_TRUE(hits());

    // Switching off the component alone has the same effect as switching off the object or its
    // parent.
    wall->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(hits());
    wall->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(hits());

    // Unlike `destroyImmediate`, used in other tests here, `destroy` is given a frame before the
    // check.
    rt.scene().destroy(wall);
    rt.step();
    EXPECT_FALSE(hits());
}

// Between two casts only what moved is read again: a bone an animation moves, a child its parent
// carries, a collider that moved and was destroyed before the next cast; what stood still is found
// where it stands.
TEST_F(PhysicsTest, RayCastsSeeWhatAnimationsAndParentsMovedAndForgetDestroyedColliders) {
    GameObject* robot = rt.scene().createObject("robot");
    GameObject* arm = box("Arm", {0, 0, 5}, Vec3(1), &robot->transform());
    auto* anim = robot->addComponent<Animator>();
    // "raise" lifts the child named "Arm" from y 0 to 4 within half a second and does not loop;
    // "Idle" has no tracks and moves nothing.
    anim->configure(nlohmann::json::parse(R"({
        "default": "Idle",
        "states": {
            "Idle": { "clip": { "length": 1, "loop": true, "tracks": [] } },
            "raise": { "clip": { "length": 0.5, "loop": false, "tracks": [
                { "path": "Arm", "keys": [ { "t": 0, "position": [0, 0, 5] }, { "t": 0.5, "position": [0, 4, 5] } ] } ] } }
        }
    })"));
    GameObject* crate = box("crate", {5, 0, 0});
    GameObject* cart = rt.scene().createObject("cart");
    cart->transform().setLocalPosition({-5, 0, 0});
    GameObject* load = box("load", {0, 0, 0}, Vec3(1), &cart->transform());
    GameObject* bystander = rt.scene().createObject("bystander");

    // Where a ray straight down from above `x, z` first hits, and what it hits.
    const auto down = [&](float x, float z) { return physics.raycast({x, 10, z}, {0, -1, 0}); };
    struct Expect {
        float x, z;
        GameObject* object; // null: nothing there
        float top;
    };
    // Casts one ray for each expectation, and the trace names the moment and the place of a
    // failure. `ASSERT_TRUE` in here returns from the lambda only, so the test goes on with its
    // next step.
    const auto check = [&](const char* when, std::initializer_list<Expect> cases) {
        for (const Expect& e : cases) {
            SCOPED_TRACE(std::string(when) + ", ray at x " + std::to_string(e.x) + " z " +
                         std::to_string(e.z));
            const auto hit = down(e.x, e.z);
            if (!e.object) {
                EXPECT_FALSE(hit);
                continue;
            }
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->gameObject, e.object);
            EXPECT_NEAR(hit->point.y, e.top, 1e-3f);
        }
    };

    rt.step();
    check("at the start", {{0, 5, arm, 0.5f}, {5, 0, crate, 0.5f}, {-5, 0, load, 0.5f}});

    anim->play("raise");
    rt.stepSeconds(0.25f);
    // An object without a collider moves as well, so that not every moved transform has something
    // to update in the physics world.
    bystander->transform().setLocalPosition({1, 1, 1});
    // The exact height depends on the frame and on how the states change over, so it is read from
    // the transform and only held between wide bounds. The ray must then find the top half an edge
    // above it.
    const float halfway = arm->transform().position().y;
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 3.5f);
    check("halfway through the animation", {{0, 5, arm, halfway + 0.5f}});
    rt.stepSeconds(0.5f);
    // After 0.75 s in all, the half-second clip is over and the arm stays at its last key, y = 4,
    // so its top is at 4.5.
    check("once the animation ended", {{0, 5, arm, 4.5f}, {-5, 0, load, 0.5f}});

    // Only the cart is moved; the load has to be found at its new height, 2 + 0.5, and no longer
    // at the old place.
    cart->transform().setLocalPosition({-5, 2, 3});
    check("after the cart moved",
          {{-5, 3, load, 2.5f}, {-5, 0, nullptr, 0}, {0, 5, arm, 4.5f}, {5, 0, crate, 0.5f}});

    // Moved and destroyed before any cast read the move.
    cart->transform().setLocalPosition({-5, 0, -3});
    // The load goes while its last move is still unread, so the next cast must neither look it up
    // nor find it at the place before or after that move.
    rt.scene().destroyImmediate(load);
    check("after the load went", {{-5, -3, nullptr, 0}, {-5, 3, nullptr, 0}});
    cart->transform().setLocalPosition({-5, 0, 0});
    // No frame runs here, so the arm keeps its local height of 4: 4 − 1 + 0.5 gives a top of 3.5.
    robot->transform().setLocalPosition({0, -1, 0});
    check("after the robot moved", {{-5, 0, nullptr, 0}, {0, 5, arm, 3.5f}, {5, 0, crate, 0.5f}});
}

TEST_F(PhysicsTest, ABodysPartSeenAfterTheBodyThePartAndWhatCarriesThemMoveWithoutAStep) {
    GameObject* base = rt.scene().createObject("base");
    GameObject* cart = rt.scene().createObject("cart", &base->transform());
    auto* rb = cart->addComponent<Rigidbody>();
    // Kinematic, so that the cart stays where its transform puts it.
    rb->setIsKinematic(true);
    GameObject* crate = box("crate", {2, 0, 0}, Vec3(1), &cart->transform());
    // Checks the body as well as the object: the collider sits on a child but has to be reported
    // with the cart's Rigidbody.
    const auto crateBelow = [&](float x, float z) {
        const auto hit = physics.raycast({x, 10, z}, {0, -1, 0});
        return hit && hit->gameObject == crate && hit->rigidbody == rb;
    };
    ASSERT_TRUE(crateBelow(2, 0));

    // From here on each of the three levels moves once, each time with a cast before the next
    // move, so each kind of change has to be noticed on its own.
    cart->transform().setLocalPosition({0, 0, 3});
    EXPECT_TRUE(crateBelow(2, 3)) << "the body moved";
    EXPECT_FALSE(crateBelow(2, 0));
    crate->transform().setLocalPosition({-2, 0, 0});
    EXPECT_TRUE(crateBelow(-2, 3)) << "the part moved against its body";
    EXPECT_FALSE(crateBelow(2, 3));
    // The three offsets add up: x = 5 + 0 − 2 = 3 and z = 3.
    base->transform().setLocalPosition({5, 0, 0});
    EXPECT_TRUE(crateBelow(3, 3)) << "what carries the body moved";
    EXPECT_FALSE(crateBelow(-2, 3));
}

TEST_F(PhysicsTest, CollidersMadeBeforeTheWorldJoinIt) {
    // Needs a runtime of its own, because the fixture's scene has its world from the start.
    Runtime other;
    GameObject* early = other.scene().createObject("early");
    early->transform().setLocalPosition({5, 0, 0});
    early->addComponent<SphereCollider>();
    // The world is added after the collider exists, so it has to look for colliders that are
    // already there.
    PhysicsWorld& late = other.scene().addSystem<PhysicsWorld>();
    const auto hit = late.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, early);
}

TEST_F(PhysicsTest, DynamicBodyFallsAndWritesItsPoseBack) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = box("crate", {0, 3, 0});
    auto* rb = crate->addComponent<Rigidbody>();
    GameObject* floating = box("floating", {5, 3, 0});
    // Two bodies that gravity must leave alone, for different reasons: this one has gravity
    // switched off, and the next is kinematic.
    floating->addComponent<Rigidbody>()->setUseGravity(false);
    GameObject* carried = box("carried", {-5, 3, 0});
    carried->addComponent<Rigidbody>()->setIsKinematic(true);

    // In 0.2 s a body falls about 9.81 × 0.2² / 2 = 0.2 m and reaches nearly 2 m/s, so the bounds
    // of 0.1 m and 1 m/s leave ample room.
    rt.stepSeconds(0.2f);
    EXPECT_LT(crate->transform().position().y, 2.9f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 3.0f);
    EXPECT_FLOAT_EQ(carried->transform().position().y, 3.0f);

    rt.stepSeconds(3.0f);
    // The floor's top is at y = 0, so a crate with an edge of 1 m rests with its centre at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "comes to rest on the floor";
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);

    // Moving a dynamic body's transform teleports it; the ray sees it at once.
    crate->transform().setPosition({0, 6, 0});
    auto hit = physics.raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, crate);
    // The hit carries the body too, which is null for colliders that have none.
    EXPECT_EQ(hit->rigidbody, rb);
    expectNear(hit->point, {0, 6.5f, 0});
}

TEST_F(PhysicsTest, NoStepsWhileTheTimeScaleIsZeroAndFiftyPerScaledSecond) {
    GameObject* crate = box("crate", {0, 3, 0});
    crate->addComponent<Rigidbody>();
    rt.scene().time().setTimeScale(0);
    rt.stepSeconds(1.0f);
    // A whole second at scale 0 must not be saved up; otherwise the count of 50 below would come
    // out higher.
    EXPECT_EQ(physics.stepCount(), 0);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);

    rt.scene().time().setTimeScale(0.5f);
    rt.stepSeconds(2.0f);
    // Two seconds at half speed are one scaled second, which at 0.02 s a step makes exactly 50
    // steps.
    EXPECT_EQ(physics.stepCount(), 50);
    // One scaled second of fall: y = 3 - g t² / 2, give or take the integration of 50 steps.
    EXPECT_NEAR(crate->transform().position().y, 3.0f - 9.81f / 2, 0.15f);
}

TEST_F(PhysicsTest, ExplosionPushesAwayAndSpins) {
    struct Blast {
        Vec3 at;
        bool spins;
    };
    // Off to the left and above the middle: thrown to the right and turned. On the middle of the
    // left face: thrown straight to the right.
    for (const Blast& blast : {Blast{{-1.5f, 0.4f, 0}, true}, Blast{{-0.5f, 0, 0}, false}}) {
        GameObject* prop = box("prop", {0, 0, 0});
        auto* rb = prop->addComponent<Rigidbody>();
        // Without gravity, whatever velocity the prop has afterwards comes from the blast alone.
        rb->setUseGravity(false);
        rb->addExplosionForce(1000, blast.at, 10);
        rt.stepSeconds(0.02f);
        const Vec3 v = rb->velocity();
        EXPECT_GT(v.x, 5.0f);
        // The point of the box nearest to (−1.5, 0.4, 0) is (−0.5, 0.4, 0), so the push is level
        // and gives no speed along y. It passes 0.4 m above the centre, though, and so turns the
        // box about z. The second blast is in line with the centre and turns nothing.
        EXPECT_NEAR(v.y, 0, 1e-3f);
        EXPECT_NEAR(v.z, 0, 1e-3f);
        const Vec3 w = rb->angularVelocity();
        if (blast.spins) {
            EXPECT_GT(std::abs(w.z), 1.0f);
        } else {
            EXPECT_NEAR(glm::length(w), 0, 1e-3f);
        }
        EXPECT_GT(prop->transform().position().x, 0.0f);
        // Removed at once, because the next pass puts its prop in the same place, where the two
        // would push each other.
        rt.scene().destroyImmediate(prop);
    }

    // Outside the radius nothing happens; a radius of 0 reaches everywhere.
    GameObject* far = box("far", {50, 0, 0});
    auto* farBody = far->addComponent<Rigidbody>();
    farBody->setUseGravity(false);
    farBody->addExplosionForce(1000, {-0.5f, 0.3f, 0}, 10);
    rt.stepSeconds(0.02f);
    // The far box starts at x = 49.5, well outside the radius of 10, and has no gravity, so its
    // velocity can be compared with exactly zero.
    EXPECT_EQ(farBody->velocity(), Vec3(0));
    farBody->addExplosionForce(1000, {-0.5f, 0, 0}, 0);
    rt.stepSeconds(0.02f);
    EXPECT_GT(farBody->velocity().x, 5.0f);
}

TEST_F(PhysicsTest, BodyAddedToAPlacedPropTakesForcesAtOnce) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* prop = box("prop", {0, 1, 0});
    // Lets the prop exist for a frame as scenery without a body, so that the Rigidbody below is
    // added to a collider the world already holds.
    rt.step();
    auto* rb = prop->addComponent<Rigidbody>();
    // No frame runs between adding the body and pushing it; a force given this early must not be
    // lost.
    rb->addExplosionForce(1000, {-0.5f, 1, 0}, 10);
    rb->setAngularVelocity({0, 10, 0});
    rt.stepSeconds(0.1f);
    EXPECT_GT(prop->transform().position().x, 0.5f);

    // Destroys the component only; the object and its collider stay in the scene.
    rt.scene().destroy(rb);
    rt.step();
    const Vec3 resting = prop->transform().position();
    rt.stepSeconds(0.5f);
    // Compared exactly: gravity would have moved a body that was still there during this half
    // second.
    EXPECT_EQ(prop->transform().position(), resting) << "without its body the prop is scenery again";
    EXPECT_TRUE(physics.raycast(resting + Vec3(0, 5, 0), {0, -1, 0}));
}

// Stores a copy of each collision as it is reported, so a test can count them and inspect them
// after the steps have run.
class CollisionRecorder : public Component {
public:
    void onCollisionEnter(const Collision& c) override { seen.push_back(c); }
    std::vector<Collision> seen;
};

TEST_F(PhysicsTest, CollisionEnterFiresOnceForEachNewContactOnBothObjects) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* floorLog = floor->addComponent<CollisionRecorder>();
    GameObject* ball = rt.scene().createObject("ball");
    ball->transform().setLocalPosition({0, 2, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.5f);
    auto* rb = ball->addComponent<Rigidbody>();
    auto* ballLog = ball->addComponent<CollisionRecorder>();
    // Two recorders on one object, to see that an event reaches both and not just the first one
    // found.
    auto* second = ball->addComponent<CollisionRecorder>();

    rt.stepSeconds(3.0f); // falls, bounces a little and rests
    ASSERT_EQ(ballLog->seen.size(), 1u);
    EXPECT_EQ(second->seen.size(), 1u) << "every component of the object hears it";
    ASSERT_EQ(floorLog->seen.size(), 1u);
    const Collision& onBall = ballLog->seen[0];
    EXPECT_EQ(onBall.gameObject, floor);
    EXPECT_EQ(onBall.collider, floor->getComponent<Collider>());
    // The floor has no Rigidbody, so the ball is told of a collider and an object but of no body.
    EXPECT_EQ(onBall.rigidbody, nullptr);
    // The normal points towards the object that hears the event: up for the ball, down for the
    // floor.
    expectNear(onBall.normal, {0, 1, 0}, 0.01f);
    expectNear(onBall.point, {0, 0, 0}, 0.05f);
    // A fall of 1.5 m ends at about √(2 × 9.81 × 1.5) = 5.4 m/s. The value is the other object's
    // velocity seen from the listener, so for the ball it points up and for the floor, further
    // down, it has the opposite sign.
    EXPECT_GT(onBall.relativeVelocity.y, 4.0f) << "it fell about 1.5 m";
    const Collision& onFloor = floorLog->seen[0];
    EXPECT_EQ(onFloor.gameObject, ball);
    EXPECT_EQ(onFloor.rigidbody, rb);
    expectNear(onFloor.normal, {0, -1, 0}, 0.01f);
    EXPECT_LT(onFloor.relativeVelocity.y, -4.0f);

    // Lifted and dropped again: a new contact.
    ball->transform().setPosition({0, 2, 0});
    // The new drop starts from rest, like the first one.
    rb->setVelocity(Vec3(0));
    rt.stepSeconds(3.0f);
    // One contact from each fall, so lying on the floor for the rest of the time has added none.
    EXPECT_EQ(ballLog->seen.size(), 2u);
    EXPECT_EQ(floorLog->seen.size(), 2u);
}

TEST_F(PhysicsTest, ASleepingContactStaysOneContactUntilTheFloorLeavesAndComesBack) {
    GameObject* floor = box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = rt.scene().createObject("ball");
    ball->transform().setLocalPosition({0, 1, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.5f);
    auto* rb = ball->addComponent<Rigidbody>();
    auto* log = ball->addComponent<CollisionRecorder>();

    rt.stepSeconds(6.0f); // lands, rests and falls asleep: the steps after that move nothing
    // The checks below mean something only if the ball really sleeps, so the test stops here if it
    // does not.
    ASSERT_TRUE(rb->isSleeping());
    EXPECT_EQ(log->seen.size(), 1u);
    // Waking up alone must not be taken for a new touch.
    rb->wakeUp();
    rt.stepSeconds(0.5f);
    EXPECT_EQ(log->seen.size(), 1u) << "woken where it lay, it still touches the same floor";

    rt.stepSeconds(6.0f);
    // The ball has to be asleep again before the floor goes, since the case of interest is a
    // change the ball sleeps through.
    ASSERT_TRUE(rb->isSleeping());
    floor->setActive(false); // the floor leaves and comes back while the ball sleeps
    rt.stepSeconds(0.1f);
    floor->setActive(true);
    rt.stepSeconds(0.1f);
    // The ball is woken only after the floor is back, and the half second that follows gives the
    // new contact time to be reported.
    rb->wakeUp();
    rt.stepSeconds(0.5f);
    // One contact from the first landing and one from the floor's return. `ASSERT_EQ` guards the
    // access to `seen[1]` below.
    ASSERT_EQ(log->seen.size(), 2u) << "the floor that came back is a new contact";
    EXPECT_EQ(log->seen[1].gameObject, floor);
}

TEST_F(PhysicsTest, TriggersPushNothingAndReportNoCollision) {
    GameObject* zone = box("zone", {0, 0, 0}, {4, 1, 4});
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    auto* zoneLog = zone->addComponent<CollisionRecorder>();
    GameObject* ball = rt.scene().createObject("ball");
    ball->transform().setLocalPosition({0, 2, 0});
    ball->addComponent<SphereCollider>();
    ball->addComponent<Rigidbody>();
    rt.stepSeconds(1.0f);
    // In one second the ball falls about 4.9 m, from y = 2 to −2.9, right through the zone at y
    // −0.5…0.5. Resting on the zone it would have stopped at a positive height.
    EXPECT_LT(ball->transform().position().y, -1.0f) << "falls through";
    EXPECT_TRUE(zoneLog->seen.empty());
}

TEST_F(PhysicsTest, TemplatesConfigureCollidersAndBodiesAndReportBadSettings) {
    // Makes the component type names known, which the templates need when they are instantiated.
    registerEngineComponents();
    // Opened before either template is used, so that the errors raised on the way are caught.
    LogCapture log;
    const Template crate("Prefabs/Test/Crate", nlohmann::json::parse(R"({
        "name": "Crate", "position": [0, 0, 4],
        "components": [
            { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 2] },
            { "type": "Rigidbody", "mass": 5, "useGravity": false, "constraints": ["FreezeRotation", "FreezePositionY"] }
        ],
        "children": [
            { "name": "Sensor", "components": [ { "type": "SphereCollider", "radius": 3, "isTrigger": true } ] },
            { "name": "Pole", "position": [0, 2, 0],
              "components": [ { "type": "CapsuleCollider", "radius": 0.25, "height": 2, "direction": "X" } ] }
        ] })"));
    const Template broken("Prefabs/Test/Broken", nlohmann::json::parse(R"({
        "name": "Bad", "position": [20, 0, 0],
        "components": [ { "type": "BoxCollider", "size": [-1, 1, 1] },
                        { "type": "Rigidbody", "mass": 0, "constraints": ["Sideways"] } ] })"));
    GameObject* go = crate.instantiate(rt.scene());
    ASSERT_NE(go, nullptr);

    auto* box = go->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), Vec3(2, 1, 2));
    auto* rb = go->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 5.0f);
    EXPECT_FALSE(rb->useGravity());
    // Two names from the template's list are joined into one set of flags.
    EXPECT_EQ(rb->constraints(),
              RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    auto* sensor = go->transform().find("Sensor")->gameObject().getComponent<SphereCollider>();
    EXPECT_TRUE(sensor->isTrigger());
    // The body on the parent takes in solid child colliders such as the pole, but not this
    // trigger.
    EXPECT_EQ(sensor->attachedRigidbody(), nullptr) << "triggers stay fixed shapes of their own";
    auto* pole = go->transform().find("Pole")->gameObject().getComponent<CapsuleCollider>();
    // The axis named "X" in the template is stored as index 0.
    EXPECT_EQ(pole->direction(), 0);
    EXPECT_EQ(pole->attachedRigidbody(), rb) << "children's colliders move with the body";

    // The pole lies along x at y = 2 with a radius of 0.25, so its top is at 2.25. The sensor's
    // sphere reaches up to y = 3 and would be hit first, but triggers are skipped by default.
    auto hit = physics.raycast({0, 10, 4}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Pole");
    expectNear(hit->point, {0, 2.25f, 4});
    // The box covers x −1…1 and z 3…5, while the pole reaches only 0.25 m to each side of z = 4.
    // At z = 4.8 the ray passes beside the pole and meets the box's top at y = 1.
    hit = physics.raycast({-0.9f, 10, 4.8f}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, go);
    expectNear(hit->point, {-0.9f, 1, 4.8f});

    // Bad settings do not stop the object from being made: each one is reported, and the size and
    // mass keep their defaults of 1.
    GameObject* bad = broken.instantiate(rt.scene());
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"size\" must be 0 or more"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"mass\" must be more than 0"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"Sideways\" is not a constraint"));
    EXPECT_EQ(bad->getComponent<BoxCollider>()->size(), Vec3(1, 1, 1));
    EXPECT_EQ(bad->getComponent<Rigidbody>()->mass(), 1.0f);

    // The frozen body keeps its height and does not turn when struck off-centre from below.
    rb->addExplosionForce(1000, {-3, 0.5f, 4}, 10, 2);
    rt.stepSeconds(0.1f);
    EXPECT_GT(go->transform().position().x, 0.1f);
    // Height and rotation are frozen, so a push from the left can show only as movement along x,
    // while y stays exactly where it was.
    EXPECT_FLOAT_EQ(go->transform().position().y, 0.0f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingColliders) {
    box("a", {2, 0, 0});
    box("b", {4, 0, 0});
    // Its nearest face is at z = −1.7, outside the first radius of 1.6 and inside the second of
    // 1.8. As it is also a trigger, the second query needs both the larger radius and `Collide` to
    // count it.
    GameObject* c = box("c", {0, 0, -2.2f});
    c->getComponent<BoxCollider>()->setIsTrigger(true);
    const auto found = physics.overlapSphere({0, 0, 0}, 1.6f);
    // The nearest face of "a" is 1.5 m away and that of "b" 3.5 m, so "a" alone lies within 1.6.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "a");
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 1.8f, physics::kAllLayers, QueryTriggers::Collide).size(), 2u);
}

} // namespace
