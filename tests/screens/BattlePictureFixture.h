#pragma once

#include "support/Screenshots.h"
#include "support/StartSceneFixture.h"

#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>

// The whole game at phone size on the offscreen window, past its first frame, for pictures of the
// battle; skipped where no offscreen window can be made. Only the pictures' frames are drawn: the
// battle runs undrawn between them, which is faster.
class BattlePictureTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    void SetUp() override {
        if (!pictures.attach(*runtime, testing_support::Screenshots::Drawing::OnlyShots)) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        sdk::SetSdkMode(sdk::SdkMode::None);
        sdk::SdkSettings::Reload();
        boot();
        runtime->step();
    }
    void TearDown() override {
        quit();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }
    engine::Pixels shoot(const std::string& fileName) { return pictures.shoot(fileName); }

    testing_support::Screenshots pictures;
};
