/*
 * Opens an SDL window with an OpenGL 3.3 core context and feeds its events to the game's input and
 * device. Creation loads SDL, starts video, then makes the window and the context, and hands back
 * null with a reason if a step fails. Each poll translates queued events into pointer, key, quit
 * and screen size calls, turning window coordinates into drawable pixels. Destruction undoes the
 * steps in reverse.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlLibrary.h"

#include <cstdlib>
#include <optional>

namespace engine {

namespace {

// Keys not listed give no value, and the caller then reports the event as unused. Android's back
// button counts as Escape, and both Enter keys as one.
std::optional<Key> mapKey(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_o:
        return Key::O;
    case SDLK_r:
        return Key::R;
    case SDLK_p:
        return Key::P;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    default:
        return std::nullopt;
    }
}

// Scales window coordinates to drawable pixels and flips y, as SDL counts from the top and the
// result from the bottom. In a 450 × 800 window with 900 × 1600 pixels, (10, 0) becomes (20, 1598)
// and y = 799 becomes 0. An unknown window size scales by 1 instead of dividing by zero.
Vec2 toPixels(int x, int y, const WindowMetrics& m) {
    const float sx =
        m.windowWidth > 0 ? static_cast<float>(m.pixelWidth) / static_cast<float>(m.windowWidth) : 1.0f;
    const float sy =
        m.windowHeight > 0 ? static_cast<float>(m.pixelHeight) / static_cast<float>(m.windowHeight) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(m.windowHeight - 1 - y) * sy};
}

// Whether the environment names a display to open (or a video driver chosen by hand).
bool displayNamed() {
#if defined(__linux__) || defined(__unix__)
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as not set.
        if (v && *v) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

} // namespace

// Returns whether the event was one the game uses. Sizes and pointer positions rely on `m`, so it
// must describe the window the event came from.
bool applyWindowEvent(const SDL_Event& e, const WindowMetrics& m, Input& input, Device& device) {
    switch (e.type) {
    case SDL_QUIT:
        device.quit();
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            device.quit();
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input.pointerHeld()) {
            // The release would go to another window; lift the finger so the player is not stuck firing.
            input.injectPointerUp(input.pointerPosition());
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            // The size comes from the metrics, not from the event, whose numbers are in window
            // units and differ from pixels on a high-DPI screen. An empty size is not passed on.
            if (m.pixelWidth > 0 && m.pixelHeight > 0) {
                device.setScreenSize(m.pixelWidth, m.pixelHeight);
            }
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
        // Other buttons are ignored on press and on release alike, so they cannot start or end a
        // touch.
        if (e.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        input.injectPointerDown(toPixels(e.button.x, e.button.y, m));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        input.injectPointerUp(toPixels(e.button.x, e.button.y, m));
        return true;
    case SDL_MOUSEMOTION:
        input.injectPointerMove(toPixels(e.motion.x, e.motion.y, m));
        return true;
    case SDL_KEYDOWN:
        // The system repeats key-down events while a key is held; only the first reaches the
        // input.
        if (e.key.repeat) {
            return false;
        }
        if (auto key = mapKey(e.key.keysym.sym)) {
            input.injectKeyDown(*key);
            return true;
        }
        return false;
    case SDL_KEYUP:
        if (auto key = mapKey(e.key.keysym.sym)) {
            input.injectKeyUp(*key);
            return true;
        }
        return false;
    default:
        return false;
    }
}

std::unique_ptr<Window> Window::create(const WindowOptions& options, std::string* error) {
    // The caller reports the reason (the game turns a missing display into its headless run).
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        logDebug("window: {}", why);
        if (error) {
            *error = std::move(why);
        }
        return nullptr;
    };
    // Must come first: every sdl:: call below goes through a pointer that is null until the
    // library is loaded.
    if (std::string why; !sdl::load(&why)) {
        return fail(why + "; run with --headless");
    }
    if (options.offscreen) {
        // The driver is picked when video starts, so the hint has to be set before that. This path
        // also skips the display check, as it needs no display.
        sdl::SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (!displayNamed()) {
        // Without a display SDL would try every driver, and the display libraries print their own
        // errors on the terminal while it does.
        return fail("no display is set: neither DISPLAY nor WAYLAND_DISPLAY");
    }
    // On a touch screen SDL turns the finger into the left mouse button, which is what the game reads.
    sdl::SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (sdl::SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // No Window exists yet, so its destructor does not shut down a video subsystem that never
        // started.
        return fail(
            fmt::format("cannot start SDL video ({}); there is no display here: run with --headless, or "
                        "set SDL_VIDEODRIVER=offscreen for pictures without a screen",
                        sdl::SDL_GetError()));
    }
    // From here on the object owns the started subsystem, and dropping it on a failure cleans up
    // whatever was made so far.
    std::unique_ptr<Window> w(new Window());
    w->m_driver = sdl::SDL_GetCurrentVideoDriver() ? sdl::SDL_GetCurrentVideoDriver() : "";

    // These describe the context and framebuffer to ask for, and SDL reads them when it makes the
    // window and the context, so they have to be set before either.
    sdl::SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl::SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    sdl::SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    sdl::SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    sdl::SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl::SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the renderer draws into its own buffers
    sdl::SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl::SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl::SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.highDpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    flags |= (options.hidden || options.offscreen) ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Each side falls back on its own: a width of 0 with a height of 600 opens 450 × 600.
    const int width = options.width > 0 ? options.width : 450;
    const int height = options.height > 0 ? options.height : 800;
    w->m_window = sdl::SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags);
    if (!w->m_window) {
        // Copied before the reset, because the teardown calls SDL again and could replace the
        // message.
        const std::string why = sdl::SDL_GetError();
        w.reset();
        return fail(fmt::format("cannot open a {} × {} window ({}); run with --headless instead", width,
                                height, why));
    }
    w->m_context = sdl::SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        // As above, the reason is saved before the window and video are torn down.
        const std::string why = sdl::SDL_GetError();
        w.reset();
        return fail(
            fmt::format("cannot create an OpenGL 3.3 core context ({}); update the graphics driver or "
                        "run with --headless",
                        why));
    }
    // The swap interval applies to the current context, so this has to precede it.
    sdl::SDL_GL_MakeCurrent(w->m_window, w->m_context);
    // Waiting for the screen's refresh makes no sense offscreen, so vsync is ignored there.
    sdl::SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    return w;
}

// The context goes before the window it was made for, and video last. Either pointer may be null
// when creation stopped halfway; the subsystem was started in every case, since a Window is only
// made after that.
Window::~Window() {
    if (m_context) {
        sdl::SDL_GL_DeleteContext(m_context);
    }
    if (m_window) {
        sdl::SDL_DestroyWindow(m_window);
    }
    sdl::SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Reads both sizes afresh: window units, which mouse events use, and drawable pixels, which the
// device uses. Without a window the default metrics are returned.
WindowMetrics Window::metrics() const {
    WindowMetrics m;
    if (!m_window) {
        return m;
    }
    sdl::SDL_GetWindowSize(m_window, &m.windowWidth, &m.windowHeight);
    sdl::SDL_GL_GetDrawableSize(m_window, &m.pixelWidth, &m.pixelHeight);
    return m;
}

void Window::pollEvents(Input& input, Device& device) {
    // One reading serves the whole batch of events; only if it shows no pixels is it taken again
    // for each event.
    const WindowMetrics m = metrics();
    SDL_Event e;
    while (sdl::SDL_PollEvent(&e)) {
        applyWindowEvent(e, m.pixelWidth > 0 ? m : metrics(), input, device);
    }
    // A resize during the loop may have been handled with the earlier reading, so the size is read
    // again and corrected here. Comparing first avoids telling the device about a size it already
    // has.
    const WindowMetrics now = metrics();
    if (now.pixelWidth > 0 && now.pixelHeight > 0 &&
        (device.screenWidth() != now.pixelWidth || device.screenHeight() != now.pixelHeight)) {
        device.setScreenSize(now.pixelWidth, now.pixelHeight);
    }
}

void Window::present() {
    // Swapping needs both the window and its context; without them this does nothing.
    if (m_window && m_context) {
        sdl::SDL_GL_SwapWindow(m_window);
    }
}

} // namespace engine
