/*
 * Chooses the renderer, packs colours for vertices, counts what a frame holds when nothing is
 * drawn, and moves pictures to and from PNG files. createRenderer() falls back to the null
 * renderer whenever OpenGL cannot be used, so callers get an object in each case. A screenshot
 * runs from readPixels() through writePng(); failures are logged and come back as false or as an
 * empty picture.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderFrame.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

// Red takes the lowest byte and alpha the highest. Channels are clamped first, then rounded by the
// added half: 0.5 becomes 127.5 + 0.5 and is stored as 128.
uint32_t packColor(const Color& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

std::array<uint8_t, 4> Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) {
        return {0, 0, 0, 0};
    }
    // Four bytes per pixel, row after row: in a picture 10 wide, x 3 and y 2 start at (2 * 10 + 3)
    // * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void NullRenderer::render(const RenderFrame& frame) {
    // This one adds up over the renderer's life, while the counts below are replaced by each
    // frame's.
    ++m_stats.frames;
    m_stats.meshes = static_cast<int>(frame.meshes.size());
    m_stats.lines = static_cast<int>(frame.lines.size());
    m_stats.particles = static_cast<int>(frame.particles.size());
    m_stats.uiCommands = static_cast<int>(frame.ui.commands.size());
    m_stats.drawCalls = 0;
}

bool Renderer::screenshot(const std::filesystem::path& path) {
    const Pixels pixels = readPixels();
    if (pixels.empty()) {
        logError("screenshot {}: there is no picture to save ({}); run with a window, or headless with the "
                 "offscreen video driver, and render a frame first",
                 path.string(), headless() ? "the headless renderer draws nothing" : "no frame drawn yet");
        return false;
    }
    return writePng(path, pixels);
}

bool writePng(const std::filesystem::path& path, const Pixels& pixels) {
    // The encoder is given no buffer length, so a size that does not match must stop here: 2 by 2
    // pixels need exactly 16 bytes.
    if (pixels.empty() || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
        logError("PNG {}: nothing to write (empty or inconsistent picture)", path.string());
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            logError("PNG {}: cannot create folder {}: {}", path.string(), path.parent_path().string(),
                     ec.message());
            return false;
        }
    }
    // Encoded in memory first, so an encoding failure leaves a file already at that path
    // untouched.
    std::string png;
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &png, pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4);
    if (!ok) {
        logError("PNG {}: encoding failed", path.string());
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only at the end.
    out.close();
    if (!out) {
        logError("PNG {}: cannot write the file ({}); check the folder exists and is writable", path.string(),
                 std::strerror(errno));
        return false;
    }
    return true;
}

Pixels readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields no bytes, so missing and empty files end in the same
    // error.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Pixels out;
    if (bytes.empty()) {
        logError("PNG {}: missing or empty", path.string());
        return out;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; n only receives the file's own channel
    // count.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        logError("PNG {}: cannot decode ({})", path.string(), stbi_failure_reason());
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return out;
}

std::unique_ptr<Renderer> createRenderer(Window* window) {
    if (!window) {
        return std::make_unique<NullRenderer>();
    }
    if (!window->hasGLContext()) {
        logError(
            "renderer: the window has no OpenGL context; nothing will be drawn (run with --headless to play "
            "without a window)");
        return std::make_unique<NullRenderer>();
    }
    auto gl = std::make_unique<GLRenderer>();
    if (!gl->ok()) {
        logError("renderer: OpenGL 3.3 could not be set up ({}); nothing will be drawn", gl->error());
        return std::make_unique<NullRenderer>();
    }
    return gl;
}

} // namespace engine
