#pragma once

#include "HomeFixture.h"
#include "support/GLContext.h"
#include "support/Screenshots.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <array>
#include <memory>

// The home screen drawn at phone size on the offscreen window (skipped where none can be made); the
// pictures land in the build folder's screenshots/.
class HomeScreenshotFixture : public ::testing::Test, public HomeFixture {
protected:
    void SetUp() override {
        window = testing_support::offscreenWindow();
        if (!window) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        renderer = engine::createRenderer(window);
        runtime->scene().addSystem<engine::RenderSystem>(*renderer);
    }
    engine::Pixels shoot(const char* name) {
        runtime->stepSeconds(0.5f);
        return testing_support::keepScreenshot(*renderer, name);
    }
    // Red, green and blue of a picture at a point in window pixels (origin at the top left).
    static std::array<int, 3> colourAt(const engine::Pixels& p, engine::Vec2 at) {
        const auto c = p.at(static_cast<int>(at.x), p.height - 1 - static_cast<int>(at.y));
        return {c[0], c[1], c[2]};
    }

    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};
