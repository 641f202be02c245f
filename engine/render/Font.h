#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Resources;

// A TrueType font with a growing atlas of signed-distance glyphs, so one atlas draws every size from
// captions to titles crisply. Glyphs are added the first time they are asked for.
class Font {
public:
    static constexpr float kBaseSize = 40; // pixel height the glyphs are rasterised at
    static constexpr int kPadding = 6;     // distance-field reach around each glyph, pixels
    static constexpr int kAtlasSize = 1024;

    // Metrics at kBaseSize, y up from the baseline.
    struct Glyph {
        bool found = false;   // the font has this character
        bool visible = false; // has pixels (a space has none)
        float advance = 0;
        Vec2 offset{0}; // lower-left corner of the quad relative to the pen
        Vec2 size{0};
        Vec2 uvMin{0}, uvMax{0}; // uv of the lower-left and upper-right corners
    };

    // DejaVu Sans (or its bold) from the roots of `resources` ("Fonts/DejaVuSans"), loaded once per
    // file and kept. Null, with one error, when the font file is missing.
    static Font* get(const Resources& resources, bool bold = false);
    // A font from TrueType bytes; null (and an error naming `name`) when they are not a font.
    static std::unique_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string name);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return m_name; }
    const Glyph& glyph(uint32_t codepoint);
    bool hasGlyph(uint32_t codepoint) const;
    float kerning(uint32_t left, uint32_t right) const;
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; } // negative
    float lineHeight() const { return m_ascent - m_descent + m_lineGap; }
    const TextureData& atlas() const { return m_atlas; }
    // Width of a single line at `size` pixels (no markup).
    float measure(std::string_view utf8, float size);

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_name;
    float m_ascent = 0, m_descent = 0, m_lineGap = 0;
    TextureData m_atlas;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
    bool m_fullReported = false;
};

// Reads one code point from UTF-8 at `i` and moves `i` past it; U+FFFD for a broken sequence.
uint32_t nextCodepoint(std::string_view text, size_t& i);

} // namespace engine
