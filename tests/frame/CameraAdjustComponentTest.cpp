/*
 * Checks that on a tall screen the adjusting component has enlarged both the camera's field of
 * view and its orthographic size by the end of the first frame.
 */
#include "support/TestRuntime.h"

#include "engine/render/Camera.h"
#include "game/frame/CameraAdjust.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraAdjustTest, ATallPhoneWidensTheCameraWhenItStarts) {
    engine::Runtime rt{testing_support::testOptions()};
    rt.device().setScreenSize(1080, 2340);
    engine::GameObject* go = rt.scene().createObject("Main Camera");
    auto* camera = go->addComponent<engine::Camera>();
    camera->fieldOfView = 40;
    camera->orthographicSize = 10;
    go->addComponent<game::CameraAdjust>();
    rt.step();
    // The factor is 2340 / 1920: this screen's height over that of a 1080 by 1920 one.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40 * 1.21875f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10 * 1.21875f);
}

} // namespace
