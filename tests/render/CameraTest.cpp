#include "support/TestRuntime.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class CameraTest : public ::testing::TestWithParam<bool> {
protected:
    CameraTest() {
        rt.device().setScreenSize(720, 1280);
        GameObject* go = rt.scene().createObject("Main Camera");
        go->setTag("MainCamera");
        go->transform().setLocalPosition({1, 6, -8});
        go->transform().setLocalEulerAngles({30, 10, 0});
        camera = go->addComponent<Camera>();
        camera->orthographic = GetParam();
    }
    Runtime rt{testing_support::testOptions()};
    Camera* camera = nullptr;
};

TEST_P(CameraTest, ScreenPointsAndRaysRoundTrip) {
    const Transform& t = camera->transform();
    // Straight ahead lands in the middle of the screen, at its distance.
    const Vec3 ahead = camera->worldToScreenPoint(t.position() + t.forward() * 12.0f);
    EXPECT_NEAR(ahead.x, 360, 1e-2);
    EXPECT_NEAR(ahead.y, 640, 1e-2);
    EXPECT_NEAR(ahead.z, 12, 1e-3);
    // Right and up of the camera read as right and up on the screen (origin bottom-left).
    const Vec3 rightUp = camera->worldToScreenPoint(t.position() + t.forward() * 12.0f + t.right() + t.up());
    EXPECT_GT(rightUp.x, 360);
    EXPECT_GT(rightUp.y, 640);

    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(3, 1, 10), Vec3(-4, 2.5f, 4), Vec3(1, 0, 30)}) {
        const Vec3 screen = camera->worldToScreenPoint(world);
        const Vec3 back = camera->screenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0, 2e-3) << world.x << "," << world.y << "," << world.z;
        // The ray through that pixel passes through the point.
        const Ray ray = camera->screenPointToRay({screen.x, screen.y});
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_NEAR(glm::distance(ray.getPoint(along), world), 0, 2e-3);
    }
    EXPECT_EQ(Camera::main(rt.scene()), camera);
}

TEST_P(CameraTest, ScreenSizeFollowsTheDevice) {
    const Vec3 p = camera->transform().position() + camera->transform().forward() * 5.0f;
    rt.device().setScreenSize(1080, 1920);
    const Vec3 s = camera->worldToScreenPoint(p);
    EXPECT_NEAR(s.x, 540, 1e-2);
    EXPECT_NEAR(s.y, 960, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST(CameraMain, PrefersTheTaggedCameraAndSkipsDisabledOnes) {
    Runtime rt{testing_support::testOptions()};
    EXPECT_EQ(Camera::main(rt.scene()), nullptr);
    auto* plain = rt.scene().createObject("Overlay")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt.scene()), plain);
    GameObject* tagged = rt.scene().createObject("Main");
    tagged->setTag("MainCamera");
    auto* main = tagged->addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt.scene()), main);
    main->setEnabled(false);
    EXPECT_EQ(Camera::main(rt.scene()), plain);
}

} // namespace
