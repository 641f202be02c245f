#include "game/app/WindowedRun.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/input/ControllerRumble.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace game {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A frame that took longer (a stall, a dragged window) counts as this long, so the game does not jump.
constexpr float kLongestFrame = 0.1f;
constexpr std::chrono::milliseconds kSlack{2};

std::unique_ptr<engine::Window> openWindow(const WindowedRunOptions& o, std::string& why) {
    engine::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    if (o.screenshot.empty()) {
        auto window = engine::Window::create(w, &why);
        // Without a display SDL falls back on drivers that show nothing; a game nobody can see is no
        // window at all.
        if (window && (window->videoDriver() == "offscreen" || window->videoDriver() == "dummy")) {
            why = "SDL found no display, only its '" + window->videoDriver() + "' video driver";
            window.reset();
        }
        return window;
    }
    // A picture needs no screen: the offscreen driver first, a hidden window if it is missing.
    w.offscreen = true;
    w.resizable = false;
    w.highDpi = false;
    if (auto window = engine::Window::create(w, &why)) {
        return window;
    }
    w.offscreen = false;
    w.hidden = true;
    std::string second;
    auto window = engine::Window::create(w, &second);
    if (!window) {
        why += "; " + second;
    }
    return window;
}

// The game's vibration plays on an attached game controller while the window is open.
class RumbleOnDevice {
public:
    explicit RumbleOnDevice(engine::Device& device)
        : m_device(device), m_rumble(engine::ControllerRumble::open()) {
        m_device.setHapticMotor(m_rumble.get());
    }
    ~RumbleOnDevice() { m_device.setHapticMotor(nullptr); }
    RumbleOnDevice(const RumbleOnDevice&) = delete;
    RumbleOnDevice& operator=(const RumbleOnDevice&) = delete;

private:
    engine::Device& m_device;
    std::unique_ptr<engine::ControllerRumble> m_rumble;
};

WindowedRunResult fail(std::string* error, WindowedRunResult result, const std::string& why) {
    if (error) {
        *error = why;
    }
    return result;
}

} // namespace

WindowedRunResult RunWindowed(engine::Runtime& runtime, const WindowedRunOptions& options,
                              const std::function<bool()>& setUp, std::string* error) {
    std::string why;
    std::unique_ptr<engine::Window> window = openWindow(options, why);
    if (!window) {
        return fail(error, WindowedRunResult::NoWindow, why);
    }
    runtime.device().setScreenSize(window->pixelWidth(), window->pixelHeight());
    std::unique_ptr<engine::Renderer> renderer = engine::createRenderer(window.get());
    if (renderer->headless()) {
        return fail(error, WindowedRunResult::NoWindow, "the window's OpenGL context cannot draw");
    }
    if (setUp && !setUp()) {
        return fail(error, WindowedRunResult::Failed, "the game's scene could not be set up");
    }
    engine::Scene& scene = runtime.scene();
    auto drawFromHereOn = [&] {
        if (!scene.system<engine::RenderSystem>()) {
            scene.addSystem<engine::RenderSystem>(*renderer);
        }
    };

    const bool picture = !options.screenshot.empty();
    // A picture run is silent and still; only a played window rumbles.
    std::optional<RumbleOnDevice> rumble;
    if (!picture) {
        rumble.emplace(runtime.device());
    }
    const int frames = picture ? std::max(options.frames, 1) : options.frames;
    // A picture shows its last frame only: the frames before it run undrawn, as fast as headless.
    if (!picture) {
        drawFromHereOn();
    }
    using Clock = std::chrono::steady_clock;
    const auto frameLength =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    auto last = Clock::now();
    auto nextFrame = last + frameLength;
    for (int frame = 0; frames == 0 || frame < frames; ++frame) {
        window->pollEvents(runtime.input(), runtime.device());
        if (runtime.device().quitRequested()) {
            break;
        }
        if (options.beforeFrame) {
            options.beforeFrame();
        }
        const bool drawn = !picture || frame == frames - 1;
        if (picture && drawn) {
            drawFromHereOn();
        }
        if (picture || options.fixedFrames) {
            runtime.step(); // the fixed frame: the same picture on every machine
            if (options.progress) {
                options.progress(frame + 1, frames);
            }
        } else {
            const auto now = Clock::now();
            const float dt = std::min(std::chrono::duration<float>(now - last).count(), kLongestFrame);
            last = now;
            runtime.step(dt);
        }
        if (drawn) {
            window->present();
        }
        if (!picture) {
            // Vsync may be missing or faster than 60 Hz: wait for the frame's slot either way, a
            // little short of it so that a 60 Hz vsync is never missed by oversleeping.
            std::this_thread::sleep_until(nextFrame - kSlack);
            nextFrame = std::max(nextFrame + frameLength, Clock::now());
        }
    }

    WindowedRunResult result = WindowedRunResult::Finished;
    if (picture && !scene.system<engine::RenderSystem>()) {
        // The game quit before the last frame: the picture is the scene as it was left.
        drawFromHereOn();
        scene.system<engine::RenderSystem>()->render(scene);
    }
    if (picture && !renderer->screenshot(options.screenshot)) {
        result = fail(error, WindowedRunResult::Failed,
                      "the screenshot " + options.screenshot.string() + " could not be written");
    }
    // The render system borrows the renderer: both go before the window.
    scene.removeSystem<engine::RenderSystem>();
    return result;
}

} // namespace game
