#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Runtime;
}

namespace game {

struct WindowedRunOptions {
    // Stop after this many frames; 0 runs until the window is closed or the game quits.
    int frames = 0;
    // When set: run `frames` frames (at least one) at the fixed frame length, draw the last, write
    // this PNG and stop. The frames before the last are not drawn, so they run at headless speed.
    // Taken on SDL's offscreen driver, so it works without a display.
    std::filesystem::path screenshot;
    // Called after each frame of a screenshot run with the frames done and the frames asked for.
    std::function<void(int done, int total)> progress;
    // Window size in points (the picture of a screenshot run, in pixels).
    int width = 450;
    int height = 800;
    // Called every frame after the window's events and before the frame runs (the autopilot's turn
    // at the finger and the screens); none when empty.
    std::function<void()> beforeFrame;
    // Every frame is the fixed 1/60 s (still paced at 60 a second on screen), as a replay needs.
    bool fixedFrames = false;
};

enum class WindowedRunResult {
    Finished, // the window was closed, the game quit or the frames ran out (and the PNG was written)
    NoWindow, // no window or GL context could be made (no display): nothing was built or run
    Failed,   // the scene could not be set up or the screenshot could not be written (logged)
};

// Opens the game's window, hands the device the drawable size, lets `setUp` build the scene (it
// returns false when it cannot), draws the scene every frame and shows it, at 60 frames a second;
// the mouse is the finger. The window, the renderer and the render system are gone when it returns.
// `error` receives the reason of NoWindow and Failed.
WindowedRunResult RunWindowed(engine::Runtime& runtime, const WindowedRunOptions& options,
                              const std::function<bool()>& setUp, std::string* error = nullptr);

} // namespace game
