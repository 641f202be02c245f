#pragma once

#include "engine/app/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

// A renderer on the shared offscreen window that draws the runtime's scene every frame; null when
// this machine cannot make one (skip with offscreenError()).
inline std::unique_ptr<engine::Renderer> offscreenRenderer(engine::Runtime& runtime) {
    engine::Window* window = offscreenWindow();
    if (!window) {
        return nullptr;
    }
    std::unique_ptr<engine::Renderer> renderer = engine::createRenderer(window);
    runtime.scene().addSystem<engine::RenderSystem>(*renderer);
    return renderer;
}

// Writes what `renderer` drew last to the build folder's screenshots/ (kept there for a look) and
// reads the picture back for the test's checks.
inline engine::Pixels keepScreenshot(engine::Renderer& renderer, const std::string& fileName) {
    const auto png = std::filesystem::path(SC_BUILD_DIR) / "screenshots" / fileName;
    EXPECT_TRUE(renderer.screenshot(png)) << png;
    return engine::readPng(png);
}

} // namespace testing_support
