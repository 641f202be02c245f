#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Pixels kept on the CPU side and uploaded by the renderer when first drawn or when changed
// (the font atlas grows as new glyphs appear). One byte per pixel (a distance field) or RGBA.
struct TextureData {
    TextureData();
    TextureData(const TextureData&) = delete;
    TextureData& operator=(const TextureData&) = delete;

    int width = 0;
    int height = 0;
    int channels = 4; // 1 or 4
    std::vector<uint8_t> pixels;
    // Bumped on every change; the renderer re-uploads when it differs from what it has.
    uint64_t version = 1;
    // Unique for the life of the process, so a renderer never mixes up two textures.
    const uint64_t id;
    bool smooth = true;
};

} // namespace engine
