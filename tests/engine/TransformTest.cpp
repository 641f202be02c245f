#include "support/TestRuntime.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

using namespace engine;

namespace {

// The world matrix as the general products build it: parent * translate * rotate * scale.
Mat4 generalLocal(const Transform& t) {
    Mat4 m = glm::translate(Mat4(1.0f), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

// Names the first entry whose bits differ (a -0 where +0 belongs counts), or "" when all agree.
std::string firstDifference(const Mat4& actual, const Mat4& expected) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::bit_cast<std::uint32_t>(actual[c][r]) != std::bit_cast<std::uint32_t>(expected[c][r])) {
                return "[" + std::to_string(c) + "][" + std::to_string(r) + "] is " +
                       std::to_string(actual[c][r]) + " (sign " + std::to_string(std::signbit(actual[c][r])) +
                       "), expected " + std::to_string(expected[c][r]) + " (sign " +
                       std::to_string(std::signbit(expected[c][r])) + ")";
            }
        }
    }
    return "";
}

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

class TransformTest : public ::testing::Test {
protected:
    // Places a parent and a child and checks both world matrices bit for bit, and the child's world
    // position, made from its parent's matrix, and its world rotation; then moves only the parent (the
    // child's own matrix is kept) and then only the child, checking again after each.
    void expectSameBits(const Pose& parentPose, const Pose& childPose, const std::string& what) {
        Transform& parent = scene.createObject("parent")->transform();
        Transform& child = scene.createObject("child", &parent)->transform();
        const auto place = [](Transform& t, const Pose& pose) {
            t.setLocalPosition(pose.position);
            t.setLocalRotation(pose.rotation);
            t.setLocalScale(pose.scale);
        };
        const auto check = [&](const std::string& when) {
            const Mat4 parentWorld = generalLocal(parent);
            const Mat4 childWorld = parentWorld * generalLocal(child);
            EXPECT_EQ(firstDifference(parent.localToWorldMatrix(), parentWorld), "")
                << what << when << ", parent";
            EXPECT_EQ(firstDifference(child.localToWorldMatrix(), childWorld), "")
                << what << when << ", child";
            const Vec3 position = child.position();
            const Vec3 expected(parentWorld * Vec4(child.localPosition(), 1.0f));
            EXPECT_EQ(std::memcmp(&position, &expected, sizeof(Vec3)), 0)
                << what << when << ", child position";
            const Quat rotation = child.rotation();
            const Quat composed = parent.localRotation() * child.localRotation();
            EXPECT_EQ(std::memcmp(&rotation, &composed, sizeof(Quat)), 0)
                << what << when << ", child rotation";
        };
        place(parent, parentPose);
        place(child, childPose);
        check("");
        place(parent, childPose);
        check(", the parent moved");
        place(child, parentPose);
        check(", the child moved");
    }

    Runtime rt{testing_support::testOptions()};
    Scene& scene = rt.scene();
};

TEST_F(TransformTest, WorldMatricesAndRotationsMatchTheGeneralProductsToTheSignOfEveryZero) {
    const Quat none(1, 0, 0, 0);
    const Quat halfTurnY(0, 0, 1, 0);                // entries of -1 and many zeros
    const Quat negativeZeros(1, -0.0f, 0.0f, -0.0f); // zero components that carry a sign
    const Quat quarterX = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
    const Quat odd = glm::normalize(Quat(0.3f, -0.5f, 0.7f, -0.2f));
    const struct {
        const char* what;
        Pose parent;
        Pose child;
    } cases[] = {
        {"identity under identity", {{0, 0, 0}, none, {1, 1, 1}}, {{0, 0, 0}, none, {1, 1, 1}}},
        {"negative-zero position at the origin",
         {{-0.0f, -0.0f, -0.0f}, none, {1, 1, 1}},
         {{-0.0f, -0.0f, -0.0f}, negativeZeros, {1, 1, 1}}},
        {"half turn with negative positions",
         {{-3, 0, -1}, halfTurnY, {1, 1, 1}},
         {{0, -2, 0}, halfTurnY, {1, 1, 1}}},
        {"mirrored by a negative scale",
         {{2, -0.0f, 5}, quarterX, {-1, 2, 1}},
         {{-0.0f, 1, 0}, odd, {1, -0.5f, -3}}},
        {"a zero scale", {{1, 2, 3}, odd, {0, 1, -0.0f}}, {{4, 0, -4}, quarterX, {2, 2, 2}}},
        {"tiny and huge values",
         {{1e-30f, -1e30f, 0}, odd, {1e-20f, 1, 1e20f}},
         {{-1e-38f, 3e7f, -7.5f}, negativeZeros, {-1, 1e-10f, 1}}},
    };
    for (const auto& c : cases) {
        expectSameBits(c.parent, c.child, c.what);
    }

    // And a sweep over poses mixed from values that round or sign their zeros differently.
    const std::array<float, 10> values{0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.75f, 1e-30f, -3e7f, 0.1f, -0.3f};
    std::uint32_t seed = 12345;
    const auto pick = [&] {
        seed = seed * 1664525u + 1013904223u;
        return values[(seed >> 16) % values.size()];
    };
    const auto pose = [&] {
        Pose p{{pick(), pick(), pick()}, {pick(), pick(), pick(), pick()}, {pick(), pick(), pick()}};
        if (glm::length(p.rotation) < 1e-6f) {
            p.rotation = none;
        }
        return p;
    };
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        expectSameBits(pose(), pose(), "mixed pose " + std::to_string(i));
    }
}

} // namespace
