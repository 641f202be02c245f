#pragma once

#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "game/app/SceneSetup.h"
#include "game/frame/GameApp.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>

#include <memory>

// The whole game at phone size on the offscreen window, past its first frame, for pictures of the
// battle; skipped where no offscreen window can be made. Only the pictures' frames are drawn: the
// battle runs undrawn between them, which is faster.
class BattlePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pictures.attach(*runtime, testing_support::Screenshots::Drawing::OnlyShots)) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        sdk::SetSdkMode(sdk::SdkMode::None);
        sdk::SdkSettings::Reload();
        start = game::BuildStartScene(*runtime);
        runtime->step();
    }
    void TearDown() override {
        game::GameApp::ReleaseAll();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }
    engine::Pixels shoot(const std::string& fileName) { return pictures.shoot(fileName); }

    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
    game::StartScene start;
    testing_support::Screenshots pictures;
};
