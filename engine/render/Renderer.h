#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

struct RenderFrame;
class Window;

// Counts of the last frame drawn, for the headless summary, tests and benchmarks.
struct RenderStats {
    uint64_t frames = 0;
    int meshes = 0;
    int lines = 0;
    int particles = 0;
    int uiCommands = 0;
    int drawCalls = 0;
};

// An RGBA picture, rows from the top down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    // {r, g, b, a} at x from the left, y from the top; zeros outside.
    std::array<uint8_t, 4> at(int x, int y) const;
};

// Draws a collected frame. The OpenGL one draws into the window (and keeps the picture for
// screenshots); the null one, for headless runs, draws nothing and needs no GPU.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual bool headless() const = 0;
    virtual void render(const RenderFrame& frame) = 0;
    // The last frame's picture; empty for the null renderer or before the first frame.
    virtual Pixels readPixels() = 0;
    // Writes the last frame as a PNG. False (with an error logged) when there is no picture or the
    // file cannot be written.
    bool screenshot(const std::filesystem::path& path);

    const RenderStats& stats() const { return m_stats; }

protected:
    RenderStats m_stats;
};

class NullRenderer final : public Renderer {
public:
    bool headless() const override { return true; }
    void render(const RenderFrame& frame) override;
    Pixels readPixels() override { return {}; }
};

// The null renderer when `window` is null (headless); otherwise the OpenGL renderer on the
// window's context, or the null one with an error when that context cannot draw.
// The window must outlive the renderer.
std::unique_ptr<Renderer> createRenderer(Window* window);
inline std::unique_ptr<Renderer> createRenderer(bool headless, Window* window = nullptr) {
    return createRenderer(headless ? nullptr : window);
}

// PNG files; used by screenshots and by tests that look at them.
bool writePng(const std::filesystem::path& path, const Pixels& pixels);
Pixels readPng(const std::filesystem::path& path);

} // namespace engine
