#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

class Device;
class Input;

struct WindowOptions {
    std::string title = "Steel Cover";
    // Portrait, like the phone; the window may be resized and the picture follows.
    int width = 450;
    int height = 800;
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;
    // SDL's offscreen video driver: a GL context without a screen, for screenshots of headless runs
    // and for tests. The window is then never shown.
    bool offscreen = false;
    bool vsync = true;
};

// Sizes needed to turn window coordinates (points, origin top-left) into the game's pixels
// (origin bottom-left).
struct WindowMetrics {
    int windowWidth = 0;
    int windowHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// Feeds one window event to the game: the left mouse button is the finger (press, hold, release,
// position), Escape (and a phone's back key), O, R and the other game keys go to Input; a close
// request quits; a resize sets the screen size. Returns true when the event was one of these.
bool applyWindowEvent(const SDL_Event& event, const WindowMetrics& metrics, Input& input, Device& device);

// The game's window with its OpenGL 3.3 core context. Creating it is the only place the game
// touches SDL video, so a headless run never does.
class Window {
public:
    // Null, with the reason in `error` (and logged), when no window or GL context can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options = {}, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool hasGLContext() const { return m_context != nullptr; }
    const std::string& videoDriver() const { return m_driver; }
    WindowMetrics metrics() const;
    int pixelWidth() const { return metrics().pixelWidth; }
    int pixelHeight() const { return metrics().pixelHeight; }

    // Reads every pending event into the game (see applyWindowEvent) and keeps the device's screen
    // size equal to the drawable size.
    void pollEvents(Input& input, Device& device);
    // Shows the frame the renderer has drawn.
    void present();
    SDL_Window* sdlWindow() const { return m_window; }

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::string m_driver;
};

} // namespace engine
