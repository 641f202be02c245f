#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Canvas;
class Font;
class Image;
class Resources;
class Text;
class Transform;
struct TextureData;

// One piece of a built-in icon, in a unit square centred on the icon (y up): a character of
// DejaVu Sans Bold fitted into `size`, a filled disc, a ring, or a rounded box.
struct IconLayer {
    enum class Kind { Glyph, Disc, Ring, Box };
    Kind kind;
    Vec2 centre;
    Vec2 size;
    float shade = 1; // brightness against the image colour (darker details on a badge)
    uint32_t codepoint = 0;
    float width = 0; // ring thickness, or box corner radius, as a fraction of the icon
};
// An icon usable as the sprite "glyph:<name>" (coin, star, heart, lock, play, pause, ...).
struct IconGlyph {
    std::string_view name;
    std::vector<IconLayer> layers;
};
const IconGlyph* findIcon(std::string_view name);
const std::vector<IconGlyph>& allIcons();

// Turns a canvas tree into 2D draw commands: images (flat, rounded with a darker edge, circles, icons,
// sprite pictures, horizontal/vertical/radial fill), texts from the font atlas with inline colour
// markup, group opacity, and scroll-area masks as scissor rectangles. Siblings draw in order, each
// parent before its children.
class UiPainter {
public:
    // Sprites and fonts come from the roots of `resources`.
    explicit UiPainter(const Resources& resources);
    ~UiPainter();

    void paint(Canvas& canvas, int screenWidth, int screenHeight, UiDrawList& out);

private:
    struct Clip {
        bool active = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Quad {
        Vec2 corners[4]; // lower-left, upper-left, upper-right, lower-right, pixels
        Vec2 uvMin{0}, uvMax{1};
        Color color;
        Color edge{0, 0, 0, 0};
        float radius = 0, edgeWidth = 0, radialFill = 1, radialStart = 0;
        UiMode mode = UiMode::Shape;
        // Part of the shape actually covered, as fractions of its width and height (fills).
        Vec2 from{0}, to{1};
    };

    void paintNode(Transform& t, float alpha, Clip clip, UiDrawList& out);
    void paintImage(Image& image, float alpha, const Clip& clip, UiDrawList& out);
    void paintText(Text& text, float alpha, const Clip& clip, UiDrawList& out);
    void paintIcon(const IconGlyph& icon, const Vec3 corners[4], const Color& color, const Clip& clip,
                   UiDrawList& out);
    void emit(const Quad& q, const TextureData* texture, const Clip& clip, UiDrawList& out);
    const TextureData* sprite(const std::string& name);

    std::map<std::string, std::unique_ptr<TextureData>, std::less<>> m_sprites;
    std::map<std::string, bool, std::less<>> m_missing;
    const Resources& m_resources;
    int m_screenWidth = 0, m_screenHeight = 0;
};

} // namespace engine
