#pragma once

#include "engine/app/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// Share of a widget's on-screen box whose pixels are within `tolerance` of the colour 0xRRGGBB in
// every channel.
inline float colourShare(const engine::Pixels& p, engine::GameObject& widget, unsigned color,
                         int tolerance = 40) {
    engine::Vec3 c[4];
    widget.getComponent<engine::RectTransform>()->worldCorners(c);
    const int want[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                         static_cast<int>(color & 0xFF)};
    int hits = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(c[0].y)); y < std::min(p.height, static_cast<int>(c[1].y));
         ++y) {
        for (int x = std::max(0, static_cast<int>(c[0].x)); x < std::min(p.width, static_cast<int>(c[2].x));
             ++x) {
            const auto px = p.at(x, p.height - 1 - y);
            ++all;
            hits += std::abs(px[0] - want[0]) <= tolerance && std::abs(px[1] - want[1]) <= tolerance &&
                            std::abs(px[2] - want[2]) <= tolerance
                        ? 1
                        : 0;
        }
    }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

} // namespace testing_support
