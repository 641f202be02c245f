#pragma once

#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

// Writes what `renderer` drew last to the build folder's screenshots/ (kept there for a look) and
// reads the picture back for the test's checks.
inline engine::Pixels keepScreenshot(engine::Renderer& renderer, const std::string& fileName) {
    const auto png = std::filesystem::path(SC_BUILD_DIR) / "screenshots" / fileName;
    EXPECT_TRUE(renderer.screenshot(png)) << png;
    return engine::readPng(png);
}

} // namespace testing_support
