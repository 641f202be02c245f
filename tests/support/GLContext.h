#pragma once

#include "engine/app/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace testing_support {

// A hidden window with an OpenGL context on SDL's offscreen driver (no display needed), shared by the
// tests of one process. Null, with the reason in `error()`, when this machine cannot make one.
inline engine::Window* offscreenWindow(int width = 720, int height = 1280) {
    static std::unique_ptr<engine::Window> window;
    static std::string reason;
    static bool tried = false;
    if (!tried) {
        tried = true;
        engine::WindowOptions o;
        o.offscreen = true;
        o.width = width;
        o.height = height;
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

// A renderer that draws a runtime's scene into the shared offscreen window every frame.
struct OffscreenDrawing {
    // False where this machine has no offscreen OpenGL (the test skips, naming offscreenError()).
    bool attach(engine::Runtime& runtime) {
        window = offscreenWindow();
        if (!window) {
            return false;
        }
        renderer = engine::createRenderer(window);
        runtime.scene().addSystem<engine::RenderSystem>(*renderer);
        return true;
    }
    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

} // namespace testing_support
