#pragma once

#include "engine/app/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Pictures of the game drawn offscreen at phone size, kept under the build folder's screenshots/ for
// a look, and the checks the tests make on their pixels. Points are window pixels with the origin at
// the bottom left, as the UI's world corners and the camera's screen points are.
namespace testing_support {

// A hidden window with an OpenGL context on SDL's offscreen driver (no display needed), shared by the
// tests of one process. Null, with the reason in offscreenError(), when this machine cannot make one.
inline engine::Window* offscreenWindow() {
    static std::unique_ptr<engine::Window> window;
    static bool tried = false;
    if (!tried) {
        tried = true;
        engine::WindowOptions o;
        o.offscreen = true;
        o.width = 720;
        o.height = 1280;
        std::string reason;
        window = engine::Window::create(o, &reason);
    }
    return window.get();
}

inline std::string offscreenError() {
    std::string e;
    if (!offscreenWindow()) {
        e = "no OpenGL 3.3 context on SDL's offscreen driver (EGL with Mesa); GL drawing is not checked here";
    }
    return e;
}

// A renderer on the shared offscreen window for one runtime's scene, and the pictures it keeps.
class Screenshots {
public:
    enum class Drawing {
        EveryFrame, // the scene is drawn on every step
        OnlyShots,  // only the frame of a shot is drawn; the steps between run undrawn, which is faster
    };

    // Sets up the drawing of `runtime`'s scene at 720 x 1280. False where this machine has no offscreen
    // OpenGL: the test skips, naming offscreenError().
    bool attach(engine::Runtime& runtime, Drawing drawing = Drawing::EveryFrame) {
        engine::Window* window = offscreenWindow();
        if (!window) {
            return false;
        }
        m_runtime = &runtime;
        m_drawing = drawing;
        m_renderer = engine::createRenderer(window);
        runtime.device().setScreenSize(720, 1280);
        if (drawing == Drawing::EveryFrame) {
            runtime.scene().addSystem<engine::RenderSystem>(*m_renderer);
        }
        return true;
    }

    // Keeps what was drawn last as screenshots/<fileName> and reads the picture back for the checks.
    engine::Pixels keep(const std::string& fileName) {
        const auto png = std::filesystem::path(SC_BUILD_DIR) / "screenshots" / fileName;
        EXPECT_TRUE(m_renderer->screenshot(png)) << png;
        return engine::readPng(png);
    }

    // Lets the scene run `settleSeconds` (undrawn when only shots are drawn), then steps one frame,
    // drawn, and keeps it.
    engine::Pixels shoot(const std::string& fileName, float settleSeconds = 0.0f) {
        if (settleSeconds > 0.0f) {
            m_runtime->stepSeconds(settleSeconds);
        }
        if (m_drawing == Drawing::OnlyShots) {
            m_runtime->scene().addSystem<engine::RenderSystem>(*m_renderer);
        }
        m_runtime->step();
        if (m_drawing == Drawing::OnlyShots) {
            m_runtime->scene().removeSystem<engine::RenderSystem>();
        }
        return keep(fileName);
    }

    engine::Renderer& renderer() { return *m_renderer; }

private:
    engine::Runtime* m_runtime = nullptr;
    Drawing m_drawing = Drawing::EveryFrame;
    std::unique_ptr<engine::Renderer> m_renderer;
};

// A test over a scene fixture `Scene` (one that holds `runtime`), drawn every frame; skipped where
// no offscreen window can be made.
template <typename Scene> class PictureTest : public ::testing::Test, public Scene {
protected:
    void SetUp() override {
        if (!pictures.attach(*this->runtime)) {
            GTEST_SKIP() << offscreenError();
        }
    }
    // Lets the screen settle for `settle` seconds (its tweens done), then draws a frame and keeps it.
    engine::Pixels shoot(const std::string& fileName) { return pictures.shoot(fileName, settle); }

    Screenshots pictures;
    float settle = 0.5f;
};

struct Rgb {
    int r, g, b;
};

inline Rgb hexRgb(unsigned color) {
    return {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>(color & 0xFF)};
}

// Whether `a` is within `tolerance` of `b` in every channel.
inline bool nearRgb(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline Rgb rgbAt(const engine::Pixels& p, int x, int y) {
    const auto c = p.at(x, p.height - 1 - y);
    return {c[0], c[1], c[2]};
}

inline Rgb rgbAt(const engine::Pixels& p, engine::Vec2 at) {
    return rgbAt(p, static_cast<int>(at.x), static_cast<int>(at.y));
}

inline int brightness(Rgb c) {
    return (c.r + c.g + c.b) / 3;
}

// How many pixels of the box from `low` to `high` (on the picture) pass a test, and how many there are.
inline std::array<int, 2> countWhere(const engine::Pixels& p, engine::Vec2 low, engine::Vec2 high,
                                     const std::function<bool(Rgb)>& test) {
    int hits = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(p.height, static_cast<int>(high.y));
         ++y) {
        for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(p.width, static_cast<int>(high.x));
             ++x) {
            ++all;
            hits += test(rgbAt(p, x, y)) ? 1 : 0;
        }
    }
    return {hits, all};
}

// How many pixels within `half` of `centre` pass a test.
inline int pixelsAround(const engine::Pixels& p, engine::Vec2 centre, int half,
                        const std::function<bool(Rgb)>& test) {
    const engine::Vec2 reach{static_cast<float>(half), static_cast<float>(half)};
    return countWhere(p, centre - reach, centre + reach, test)[0];
}

// Share of a widget's on-screen box whose pixels pass a test.
inline float shareWhere(const engine::Pixels& p, engine::GameObject& widget,
                        const std::function<bool(Rgb)>& test) {
    engine::Vec3 c[4];
    widget.getComponent<engine::RectTransform>()->worldCorners(c);
    const auto [hits, all] = countWhere(p, {c[0].x, c[0].y}, {c[2].x, c[1].y}, test);
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
}

// Share of a widget's on-screen box whose pixels are within `tolerance` of the colour 0xRRGGBB in
// every channel.
inline float colourShare(const engine::Pixels& p, engine::GameObject& widget, unsigned color,
                         int tolerance = 40) {
    const Rgb want = hexRgb(color);
    return shareWhere(p, widget, [&](Rgb px) { return nearRgb(px, want, tolerance); });
}

} // namespace testing_support
