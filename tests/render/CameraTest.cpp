/*
 * Checks how a Camera turns world points into pixels and back, and which camera Camera::main picks
 * in a scene. The fixture's tests run once per projection, because their bool parameter becomes
 * the camera's orthographic flag. The other tests build their own Runtime, as they need a scene
 * that starts without a camera or a camera below a movable rig. Expected pixels follow from the
 * device size: a point on the view axis lands at half its width and half its height.
 */
#include "support/TestRuntime.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

class CameraTest : public ::testing::TestWithParam<bool> {
protected:
    // Members are initialised before this body runs, so rt is ready here although it is declared
    // further down. The pose is turned and off the origin, so a projection that ignored position
    // or rotation would fail.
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
    // 720 / 2 = 360 and 1280 / 2 = 640. The z of a screen point is the depth along the camera's
    // forward, here the 12 units walked.
    EXPECT_NEAR(ahead.x, 360, 1e-2);
    EXPECT_NEAR(ahead.y, 640, 1e-2);
    EXPECT_NEAR(ahead.z, 12, 1e-3);
    // Right and up of the camera read as right and up on the screen (origin bottom-left).
    const Vec3 rightUp = camera->worldToScreenPoint(t.position() + t.forward() * 12.0f + t.right() + t.up());
    EXPECT_GT(rightUp.x, 360);
    EXPECT_GT(rightUp.y, 640);

    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(3, 1, 10), Vec3(-4, 2.5f, 4), Vec3(1, 0, 30)}) {
        const Vec3 screen = camera->worldToScreenPoint(world);
        // screen.z has to be passed back along with x and y, because a pixel alone names a whole
        // line of world points.
        const Vec3 back = camera->screenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0, 2e-3) << world.x << "," << world.y << "," << world.z;
        // The ray through that pixel passes through the point.
        const Ray ray = camera->screenPointToRay({screen.x, screen.y});
        // Projecting the offset onto the ray gives the parameter of the ray's nearest point. That
        // works wherever on the line the origin lies, but it relies on direction having length
        // one.
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_NEAR(glm::distance(ray.getPoint(along), world), 0, 2e-3);
    }
    EXPECT_EQ(Camera::main(rt.scene()), camera);
}

TEST_P(CameraTest, ScreenSizeFollowsTheDevice) {
    const Vec3 p = camera->transform().position() + camera->transform().forward() * 5.0f;
    // The world point is taken before the resize and lies on the view axis, so only the new centre
    // matters: 1080 / 2 = 540 and 1920 / 2 = 960.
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
    // Without a tagged camera, an enabled untagged one is good enough.
    auto* plain = rt.scene().createObject("Overlay")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt.scene()), plain);
    GameObject* tagged = rt.scene().createObject("Main");
    tagged->setTag("MainCamera");
    auto* main = tagged->addComponent<Camera>();
    EXPECT_EQ(Camera::main(rt.scene()), main);
    // A disabled camera loses its claim even with the tag, so the choice falls back to the plain
    // one until it is enabled again.
    main->setEnabled(false);
    EXPECT_EQ(Camera::main(rt.scene()), plain);
    main->setEnabled(true);
    EXPECT_EQ(Camera::main(rt.scene()), main);
    tagged->setTag("Untagged"); // found last, but no longer the main camera
    EXPECT_EQ(Camera::main(rt.scene()), plain);
    tagged->setTag("MainCamera");
    EXPECT_EQ(Camera::main(rt.scene()), main);
}

// A camera that projected once must follow every later change of its own pose, of the rig above
// it and of its lens: each row changes one thing and compares the projection with that of a camera
// made afresh in the same state.
TEST(CameraProjection, FollowsEveryChangeOfThePoseTheRigAndTheLens) {
    Runtime rt{testing_support::testOptions()};
    rt.device().setScreenSize(720, 1280);
    GameObject* rig = rt.scene().createObject("Rig");
    rig->transform().setLocalPosition({0, 2, -4});
    auto makeCamera = [&](const char* name) {
        // Parented to the rig, so a camera made later inherits the rig's moves and needs only its
        // local pose copied.
        GameObject* go = rt.scene().createObject(name, &rig->transform());
        go->transform().setLocalPosition({1, 4, -6});
        go->transform().setLocalEulerAngles({25, 5, 0});
        return go->addComponent<Camera>();
    };
    Camera* camera = makeCamera("Camera");
    struct Row {
        const char* change;
        std::function<void(Camera&)> apply;
    };
    // The changes pile up from row to row, so their order matters. The field of view is widened
    // while the camera is still in perspective, and the orthographic size grows only after the
    // lens has switched; the other way round, a row might change nothing on screen.
    const std::vector<Row> rows = {
        {"the camera moves",
         [](Camera& c) {
             c.transform().setLocalPosition({2, 5, -7});
         }},
        {"the camera turns",
         [](Camera& c) {
             c.transform().setLocalEulerAngles({10, 40, 0});
         }},
        {"the rig moves",
         [&](Camera&) {
             rig->transform().setLocalPosition({3, 0, 2});
         }},
        {"the rig turns",
         [&](Camera&) {
             rig->transform().setLocalEulerAngles({0, 30, 0});
         }},
        {"the field of view widens", [](Camera& c) { c.fieldOfView = 80; }},
        {"the lens turns orthographic", [](Camera& c) { c.orthographic = true; }},
        {"the orthographic view grows", [](Camera& c) { c.orthographicSize = 9; }},
    };
    const Vec3 point{2, 1, 12};
    for (const Row& row : rows) {
        // Projecting before the change matters: it gives the camera a chance to keep a stale
        // result, which the projection after the change would then reveal.
        const Vec3 before = camera->worldToScreenPoint(point);
        row.apply(*camera);
        const Vec3 now = camera->worldToScreenPoint(point);
        // A camera made now, with the same pose and lens, has never projected before.
        Camera* fresh = makeCamera("Fresh");
        fresh->transform().setLocalPosition(camera->transform().localPosition());
        fresh->transform().setLocalRotation(camera->transform().localRotation());
        fresh->fieldOfView = camera->fieldOfView;
        fresh->orthographic = camera->orthographic;
        fresh->orthographicSize = camera->orthographicSize;
        const Vec3 expected = fresh->worldToScreenPoint(point);
        // Guards the row itself. If the change had no effect on this point, the comparison with
        // the fresh camera would prove nothing.
        EXPECT_NE(now, before) << row.change;
        EXPECT_NEAR(now.x, expected.x, 1e-3) << row.change;
        EXPECT_NEAR(now.y, expected.y, 1e-3) << row.change;
        EXPECT_NEAR(now.z, expected.z, 1e-4) << row.change;
        rt.scene().destroy(&fresh->gameObject());
    }
}

} // namespace
