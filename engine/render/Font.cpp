/*
 * Loads TrueType fonts and rasterises their characters on demand, as distance fields, into one
 * single-channel atlas. A font starts with its vertical metrics and an empty atlas; the first
 * request for a glyph renders it, packs it, copies its pixels and raises the atlas version, by
 * which the renderer's texture cache notices new content. Later requests are answered from a map.
 * Loaded fonts stay in a static table, so callers hold plain pointers to them. Measuring text
 * takes the same path and can therefore grow the atlas.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace engine {

// `info` keeps pointing into `bytes`, and `packer` into `nodes`, so neither vector may be resized
// once fromBytes() has set them up.
struct Font::Impl {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    float scale = 1;
    stbrp_context packer{};
    std::vector<stbrp_node> nodes;
};

uint32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray continuation byte or an invalid lead byte. Consuming it keeps the caller's loop
        // moving.
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text gives one U+FFFD and finishes the text.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        // Stops at the byte that broke the sequence without consuming it, so a plain letter there
        // survives: C3 41 gives U+FFFD and then `A`.
        if ((b & 0xC0) != 0x80) {
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 × 64 + 41 = 233,
        // which is é.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

std::unique_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string name) {
    std::unique_ptr<Font> f(new Font());
    f->m_name = std::move(name);
    f->m_impl = std::make_unique<Impl>();
    Impl& d = *f->m_impl;
    d.bytes = std::move(bytes);
    const int offset = d.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&d.info, d.bytes.data(), offset)) {
        logError("font {}: not a TrueType font; reinstall fonts-dejavu-core and rebuild", f->m_name);
        return nullptr;
    }
    d.scale = stbtt_ScaleForPixelHeight(&d.info, kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &gap);
    f->m_ascent = static_cast<float>(ascent) * d.scale;
    f->m_descent = static_cast<float>(descent) * d.scale;
    f->m_lineGap = static_cast<float>(gap) * d.scale;
    // One node per atlas column; with fewer, stb_rect_pack may round widths up and waste space.
    d.nodes.resize(kAtlasSize);
    stbrp_init_target(&d.packer, kAtlasSize, kAtlasSize, d.nodes.data(), static_cast<int>(d.nodes.size()));
    f->m_atlas.width = kAtlasSize;
    f->m_atlas.height = kAtlasSize;
    f->m_atlas.channels = 1;
    f->m_atlas.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    return f;
}

Font::~Font() = default;

Font* Font::get(const Resources& resources, bool bold) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    static std::unordered_map<std::string, bool> reported;
    const std::string resource = bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans";
    const auto file = resources.resolve(resource, {".ttf"});
    // Held through loading, so two threads asking at once do not load a file twice. It covers the
    // tables only; glyph() takes no lock.
    std::lock_guard lock(mutex);
    if (!file) {
        if (!reported[resource]) {
            reported[resource] = true;
            logError(
                "font {}.ttf not found under the resource roots; texts are not drawn. Rebuild (the build "
                "copies DejaVu Sans from fonts-dejavu-core into the generated assets)",
                resource);
        }
        return nullptr;
    }
    const std::string key = file->lexically_normal().string();
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second.get();
    }
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = fromBytes(std::move(bytes), key);
    Font* raw = font.get();
    // A file that could not be parsed is stored as null too, so it is read and reported once
    // rather than on each call.
    fonts[key] = std::move(font);
    return raw;
}

bool Font::hasGlyph(uint32_t codepoint) const {
    return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint)) != 0;
}

float Font::kerning(uint32_t left, uint32_t right) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&m_impl->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           m_impl->scale;
}

// The returned reference survives later additions, because unordered_map does not move its
// elements when it rehashes.
const Font::Glyph& Font::glyph(uint32_t codepoint) {
    if (auto it = m_glyphs.find(codepoint); it != m_glyphs.end()) {
        return it->second;
    }
    Impl& d = *m_impl;
    Glyph g;
    const int index = stbtt_FindGlyphIndex(&d.info, static_cast<int>(codepoint));
    g.found = index != 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&d.info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * d.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline has the value 128, and each pixel outward takes off 128 / 6, about 21.3. Three
    // pixels outside gives 64, and the rim of the padding reaches 0. The text shader's threshold
    // of 0.5 relies on this.
    unsigned char* sdf = stbtt_GetGlyphSDF(&d.info, d.scale, index, kPadding, 128,
                                           128.0f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        stbrp_rect r{};
        // The spare column and row keep linear filtering from picking up a neighbour's pixels.
        r.w = w + 1;
        r.h = h + 1;
        if (stbrp_pack_rects(&d.packer, &r, 1) && r.was_packed) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Atlas rows run bottom-up like GL textures, so uv y grows upward with the glyph.
                    const size_t dst =
                        static_cast<size_t>(r.y + (h - 1 - y)) * kAtlasSize + static_cast<size_t>(r.x + x);
                    m_atlas.pixels[dst] = sdf[y * w + x];
                }
            }
            ++m_atlas.version;
            g.visible = true;
            // stb counts yoff downward to the top of the box. With yoff = −30 and h = 36 the
            // bottom lies 6 below the baseline, so offset.y is −6.
            g.offset = {static_cast<float>(xoff), static_cast<float>(-(yoff + h))};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            const float inv = 1.0f / kAtlasSize;
            g.uvMin = {static_cast<float>(r.x) * inv, static_cast<float>(r.y) * inv};
            g.uvMax = {static_cast<float>(r.x + w) * inv, static_cast<float>(r.y + h) * inv};
        } else if (!m_fullReported) {
            m_fullReported = true;
            logWarning("font {}: the glyph atlas is full; further new characters are not drawn", m_name);
        }
    }
    if (sdf) {
        stbtt_FreeSDF(sdf, nullptr);
    }
    // Glyphs without pixels or without room in the atlas are kept as well. Their advance still
    // spaces the text, and they are not rasterised again.
    return m_glyphs.emplace(codepoint, g).first->second;
}

float Font::measure(std::string_view utf8, float size) {
    const float k = size / kBaseSize;
    float width = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = nextCodepoint(utf8, i);
        // Zero marks the start of the line, where there is no pair to kern.
        if (previous) {
            width += kerning(previous, cp) * k;
        }
        width += glyph(cp).advance * k;
        previous = cp;
    }
    return width;
}

} // namespace engine
