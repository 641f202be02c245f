/*
 * Drives an animator with clips written as JSON and checks the pose it leaves on named child
 * bones. One test follows the changes between states, one compares a looping clip frame by frame
 * with a plain key search written here, and one covers channels whose keys all hold the same
 * value. The last two compare positions bit for bit, so the animator has to arrive at exactly the
 * same floats.
 */
#include "support/TestRuntime.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

TEST(AnimatorTest, PlaysNamedStatesOnBonesAndMovesOnFromOneShots) {
    Runtime rt{testing_support::testOptions()};
    GameObject* robot = rt.scene().createObject("robot");
    GameObject* hips = rt.scene().createObject("Hips", &robot->transform());
    rt.scene().createObject("Head", &hips->transform());
    auto* anim = robot->addComponent<Animator>();
    anim->configure(nlohmann::json::parse(R"({
        "default": "Idle",
        "states": {
            "Idle": { "clip": { "length": 1, "loop": true, "tracks": [] } },
            "dun": { "clip": { "length": 0.5, "loop": false, "tracks": [
                { "path": "Hips", "keys": [ { "t": 0, "position": [0, 1, 0] }, { "t": 0.5, "position": [0, 0.5, 0] } ] } ] } },
            "beiji": { "clip": { "length": 0.2, "loop": false, "tracks": [] }, "next": "Idle" }
        }
    })"));
    rt.step();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->play("dun");
    // Halfway through the 0.5 second clip the height is 1 + (0.5 - 1) * 0.5 = 0.75. It falls by 1
    // per second, so the tolerance allows about 0.03 seconds of difference in time.
    rt.stepSeconds(0.25f);
    EXPECT_NEAR(hips->transform().localPosition().y, 0.75f, 0.03f);
    rt.stepSeconds(1.0f);
    EXPECT_EQ(anim->currentState(), "dun") << "a one-shot holds its last pose";
    EXPECT_FLOAT_EQ(hips->transform().localPosition().y, 0.5f);
    anim->play("beiji");
    // This clip lasts 0.2 seconds and names a next state, so 0.3 seconds are enough to be back in
    // Idle. The clip "dun" has no next and therefore stays.
    rt.stepSeconds(0.3f);
    EXPECT_EQ(anim->currentState(), "Idle");
    LogCapture log;
    anim->play("fly");
    // Asking again for an unknown state changes nothing and adds no second warning.
    anim->play("fly");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

using Keys = std::vector<std::pair<float, Vec3>>;

// The value the keys give at time t, found by a search from the first key each time.
Vec3 valueAt(const Keys& keys, float t) {
    size_t j = 0;
    while (j < keys.size() && keys[j].first <= t) {
        ++j;
    }
    if (j == 0) {
        return keys.front().second;
    }
    if (j == keys.size()) {
        return keys.back().second;
    }
    const auto& [t0, a] = keys[j - 1];
    const auto& [t1, b] = keys[j];
    const float span = t1 - t0;
    // The form of this sum matters because results are compared by their bits, and an equivalent
    // formula could round differently.
    return a + (b - a) * (span > 0 ? (t - t0) / span : 1.0f);
}

// An ordinary == takes 0.0 and -0.0 as equal; comparing the bits tells them apart.
bool sameBits(const Vec3& a, const Vec3& b) {
    for (int c = 0; c < 3; ++c) {
        if (std::bit_cast<std::uint32_t>(a[c]) != std::bit_cast<std::uint32_t>(b[c])) {
            return false;
        }
    }
    return true;
}

TEST(AnimatorTest, EveryFrameOfALoopingClipIsTheValueItsKeysGiveThroughLoopsAndRestarts) {
    Runtime rt{testing_support::testOptions()};
    GameObject* robot = rt.scene().createObject("robot");
    GameObject* hips = rt.scene().createObject("Hips", &robot->transform());
    GameObject* head = rt.scene().createObject("Head", &hips->transform());
    auto* anim = robot->addComponent<Animator>();
    anim->configure(nlohmann::json::parse(R"({
        "default": "Walk",
        "states": { "Walk": { "clip": { "length": 0.5, "loop": true, "tracks": [
            { "path": "Hips", "keys": [ { "t": 0, "position": [0, 0, 0], "rotation": [-35, 0, 0] },
                                        { "t": 0.15, "position": [0, 0.1, 0.2] },
                                        { "t": 0.25, "position": [0, 0, 0], "rotation": [35, 0, 10] },
                                        { "t": 0.25, "position": [0, -0.1, 0] },
                                        { "t": 0.5, "position": [0, 0, 0], "rotation": [-35, 0, 0] } ] },
            { "path": "Hips/Head", "keys": [ { "t": 0, "rotation": [0, 0, 0] }, { "t": 0.5, "rotation": [0, 0, 0] } ] }
        ] } } }
    })"));
    const Keys positions = {{0.0f, {0, 0, 0}},
                            {0.15f, {0, 0.1f, 0.2f}},
                            {0.25f, {0, 0, 0}},
                            {0.25f, {0, -0.1f, 0}},
                            {0.5f, {0, 0, 0}}};
    // Only the keys that carry a rotation count for this channel. The key at 0.15 has none, so the
    // rotation blends straight from 0 to 0.25.
    const Keys rotations = {{0.0f, {-35, 0, 0}}, {0.25f, {35, 0, 10}}, {0.5f, {-35, 0, 0}}};
    const Quat heldHead(1, 0, 0, 0);
    // Three loops and more, played again from the start twice on the way (mid-loop and at its end);
    // the game turns the held head twice, once to a rotation that differs only in one component.
    for (int frame = 0; frame < 110; ++frame) {
        if (frame == 40 || frame == 71) {
            // No step follows in these frames, so play itself must leave both bones at the pose
            // for the time it sets.
            anim->play("Walk");
        } else {
            if (frame == 55) {
                // The clip's value for the head never changes, yet the next step must write it
                // again over what the game has set.
                head->transform().setLocalRotation(Quat(0, 1, 0, 0));
            } else if (frame == 90) {
                // The difference of 1e-30 is far below any usual tolerance, but the exact
                // comparison below still fails if it is left in place.
                head->transform().setLocalRotation(Quat(1, 0, 0, 1e-30f));
            }
            rt.step();
        }
        const float t = std::fmod(anim->stateTime(), 0.5f);
        const Transform& bone = hips->transform();
        EXPECT_TRUE(sameBits(bone.localPosition(), valueAt(positions, t)))
            << "frame " << frame << ", t " << t;
        // The angles are blended first and then turned into a quaternion. At t = 0.125, halfway
        // between the first two rotation keys, they are 0, 0 and 5 degrees.
        EXPECT_EQ(bone.localRotation(), glm::normalize(math::fromEuler(valueAt(rotations, t))))
            << "frame " << frame << ", t " << t;
        EXPECT_EQ(head->transform().localRotation(), heldHead) << "frame " << frame;
    }
}

// A channel whose keys all set one value is read as that value; a blend between two keys turns a
// negative zero positive, so such keys are blended as any others.
TEST(AnimatorTest, AChannelOfOneValueHoldsItsBoneThereEvenAfterTheGameMovesIt) {
    struct Case {
        const char* name;
        const char* keys;
        Vec3 expected;
    };
    // In the last case the blend adds (-0.0 - -0.0) * u, which is +0.0, to -0.0 and gets +0.0. The
    // zero is written with a fraction because the JSON library reads -0 as an integer, which has
    // no negative zero.
    const Case cases[] = {
        {"one key", R"([ { "t": 0, "position": [1, 2, 3] } ])", {1, 2, 3}},
        {"one value twice",
         R"([ { "t": 0, "position": [1, 2, 3] }, { "t": 1, "position": [1, 2, 3] } ])",
         {1, 2, 3}},
        {"a negative zero on one key", R"([ { "t": 0, "position": [-0.0, 2, 3] } ])", {-0.0f, 2, 3}},
        {"a negative zero between two keys",
         R"([ { "t": 0, "position": [-0.0, 2, 3] }, { "t": 1, "position": [-0.0, 2, 3] } ])",
         {0.0f, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt{testing_support::testOptions()};
        GameObject* robot = rt.scene().createObject("robot");
        GameObject* head = rt.scene().createObject("Head", &robot->transform());
        auto* anim = robot->addComponent<Animator>();
        anim->configure(
            nlohmann::json::parse(std::string(R"({ "default": "Idle", "states": { "Idle": { "clip": {
            "length": 1, "loop": true, "tracks": [ { "path": "Head", "keys": )") +
                                  c.keys + "} ] } } } }"));
        rt.stepFrames(20);
        EXPECT_TRUE(sameBits(head->transform().localPosition(), c.expected));
        // The channel's value is the same on every frame, but the animator must still write it
        // after the bone has been moved from outside.
        head->transform().setLocalPosition({5, 5, 5});
        rt.step();
        EXPECT_TRUE(sameBits(head->transform().localPosition(), c.expected)) << "the game moved the bone";
    }
}

} // namespace
