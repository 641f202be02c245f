/*
 * Turns a canvas tree into vertices, indices and batched commands in a UiDrawList. paint() stores
 * the screen size and starts paintNode(), which carries opacity and clip rectangle down the tree
 * and sends images and texts to their own painters. Those build quads in window pixels, and emit()
 * culls, cuts and batches them, so draw order is simply the order of the emit() calls. Sprites are
 * loaded on first use and kept, and names that failed are remembered so that each is reported
 * once.
 */
#include "engine/render/UiPainter.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace engine {

namespace {

using Kind = IconLayer::Kind;

// A layer with one character in a square box. The trailing 0 is the layer's width, which glyph
// layers do not use.
IconLayer glyph(uint32_t cp, float size = 0.95f, float shade = 1, Vec2 centre = {0, 0}) {
    return {Kind::Glyph, centre, {size, size}, shade, cp, 0};
}

// Centres and sizes are fractions of the icon's side, measured from its middle with y up. Layers
// are painted in the order listed, so the coin's darker sign must follow its disc. The table is
// built on the first call and never changes, so pointers into it stay valid.
const std::vector<IconGlyph>& icons() {
    static const std::vector<IconGlyph> all = {
        {"coin", {{Kind::Disc, {0, 0}, {1, 1}, 1, 0, 0.08f}, glyph(U'$', 0.62f, 0.55f)}},
        {"video", {{Kind::Disc, {0, 0}, {1, 1}, 1, 0, 0.08f}, glyph(U'\u25B6', 0.45f, 0.4f, {0.04f, 0})}},
        {"star", {glyph(U'\u2605')}},
        {"heart", {glyph(U'\u2665')}},
        {"lock",
         {{Kind::Ring, {0, 0.16f}, {0.5f, 0.56f}, 1, 0, 0.1f},
          {Kind::Box, {0, -0.16f}, {0.72f, 0.52f}, 1, 0, 0.08f}}},
        {"shield",
         {{Kind::Box, {0, 0.2f}, {0.74f, 0.44f}, 1, 0, 0.06f}, glyph(U'\u25BC', 0.9f, 1, {0, -0.12f})}},
        {"clock",
         {{Kind::Ring, {0, 0}, {0.92f, 0.92f}, 1, 0, 0.1f},
          {Kind::Box, {0, 0.13f}, {0.09f, 0.34f}, 1, 0, 0.04f},
          {Kind::Box, {0.11f, 0}, {0.3f, 0.09f}, 1, 0, 0.04f}}},
        {"pause",
         {{Kind::Box, {-0.18f, 0}, {0.22f, 0.72f}, 1, 0, 0.04f},
          {Kind::Box, {0.18f, 0}, {0.22f, 0.72f}, 1, 0, 0.04f}}},
        {"play", {glyph(U'\u25B6', 0.8f)}},
        {"close", {glyph(U'\u2715', 0.8f)}},
        {"check", {glyph(U'\u2713', 0.85f)}},
        {"plus",
         {{Kind::Box, {0, 0}, {0.8f, 0.2f}, 1, 0, 0.03f}, {Kind::Box, {0, 0}, {0.2f, 0.8f}, 1, 0, 0.03f}}},
        {"minus", {{Kind::Box, {0, 0}, {0.8f, 0.2f}, 1, 0, 0.03f}}},
        {"left", {glyph(U'\u25C0', 0.8f)}},
        {"right", {glyph(U'\u25B6', 0.8f)}},
        {"up", {glyph(U'\u25B2', 0.8f)}},
        {"down", {glyph(U'\u25BC', 0.8f)}},
        {"gear", {glyph(U'\u2699')}},
        {"home", {glyph(U'\u2302')}},
        {"bolt", {glyph(U'\u26A1')}},
        {"music", {glyph(U'\u266B')}},
        {"sound", {glyph(U'\u266A')}},
        {"gift", {glyph(U'\u2756')}},
        {"skull", {glyph(U'\u2620')}},
        // A fingertip pressing, with the ring of its touch.
        {"hand",
         {{Kind::Disc, {0, 0}, {0.42f, 0.42f}, 1, 0, 0}, {Kind::Ring, {0, 0}, {0.92f, 0.92f}, 1, 0, 0.08f}}},
        {"target",
         {{Kind::Ring, {0, 0}, {0.9f, 0.9f}, 1, 0, 0.09f}, {Kind::Disc, {0, 0}, {0.3f, 0.3f}, 1, 0, 0}}},
    };
    return all;
}

// Alpha is kept, so a darker shade is exactly as see-through as the colour it came from.
Color scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color withAlpha(const Color& c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

Vec2 xy(const Vec3& v) {
    return {v.x, v.y};
}

} // namespace

// Matches the whole name, case included, and returns null when there is none; paintImage() then
// reports it.
const IconGlyph* findIcon(std::string_view name) {
    for (const IconGlyph& i : icons()) {
        if (i.name == name) {
            return &i;
        }
    }
    return nullptr;
}

const std::vector<IconGlyph>& allIcons() {
    return icons();
}

UiPainter::UiPainter(const Resources& resources) : m_resources(resources) {}
UiPainter::~UiPainter() = default;

// The screen size is kept in members because emit() needs it for culling. The root starts fully
// opaque and unclipped.
void UiPainter::paint(Canvas& canvas, int screenWidth, int screenHeight, UiDrawList& out) {
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    Clip screen;
    screen.active = false;
    paintNode(canvas.transform(), 1.0f, screen, out);
}

// Alpha and clip are passed by value, so what one object changes reaches its children but not its
// siblings. An object's own graphics are emitted before its children, which therefore cover it.
void UiPainter::paintNode(Transform& t, float alpha, Clip clip, UiDrawList& out) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf() || go.destroyPending()) {
        return;
    }
    // Nested groups multiply: a group at 0.5 inside another at 0.5 leaves its content at 0.25.
    if (auto* group = go.getComponent<CanvasGroup>(); group && group->enabled()) {
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    }
    if (alpha <= 0.001f) {
        return; // nothing below can be seen
    }
    for (const auto& c : go.components()) {
        if (!c->enabled() || c->destroyPending()) {
            continue;
        }
        if (auto* image = dynamic_cast<Image*>(c.get())) {
            paintImage(*image, alpha, clip, out);
        } else if (auto* text = dynamic_cast<Text*>(c.get())) {
            paintText(*text, alpha, clip, out);
        }
    }
    // Read after the object's own graphics were painted, so a mask clips the children but not an
    // image on the same object.
    if (auto* mask = go.getComponent<RectMask>(); mask && mask->enabled()) {
        if (auto* rt = go.getComponent<RectTransform>()) {
            Vec3 corners[4];
            rt->worldCorners(corners);
            Clip own;
            own.active = true;
            // The clip is an axis-aligned box, so a rotated mask clips to the bounds of its four
            // corners.
            own.x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
            own.x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
            own.y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
            own.y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
            // A nested mask can only narrow the clip. Masks that do not overlap leave x1 below x0
            // or y1 below y0; emit() turns that into a scissor of zero size.
            if (clip.active) {
                own.x0 = std::max(own.x0, clip.x0);
                own.y0 = std::max(own.y0, clip.y0);
                own.x1 = std::min(own.x1, clip.x1);
                own.y1 = std::min(own.y1, clip.y1);
            }
            clip = own;
        }
    }
    for (Transform* child : t.children()) {
        paintNode(*child, alpha, clip, out);
    }
}

// Corners run bottom-left, top-left, top-right, bottom-right. Only 0, 1 and 3 are read, the far
// corner following from them, so a quad must be a parallelogram; rotation is fine.
void UiPainter::emit(const Quad& q, const TextureData* texture, const Clip& clip, UiDrawList& out) {
    const Vec2 c0 = q.corners[0];
    const Vec2 ax = q.corners[3] - c0; // along the width
    const Vec2 ay = q.corners[1] - c0; // along the height
    // Maps fractions of the width and height to a point. from and to cut the quad for partial
    // fills: with to.x at 0.25, a bar 200 pixels wide covers its first 50.
    auto at = [&](float fu, float fv) { return c0 + ax * fu + ay * fv; };
    const Vec2 p[4] = {at(q.from.x, q.from.y), at(q.from.x, q.to.y), at(q.to.x, q.to.y),
                       at(q.to.x, q.from.y)};

    // Skip what lies outside the screen or the mask.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& v : p) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Tested on the bounds of the quad after cutting, so a rotated quad may be kept although no
    // part of it shows; that costs only a few vertices.
    if (x1 < 0 || y1 < 0 || x0 > static_cast<float>(m_screenWidth) ||
        y0 > static_cast<float>(m_screenHeight)) {
        return;
    }
    if (clip.active && (x1 < clip.x0 || x0 > clip.x1 || y1 < clip.y0 || y0 > clip.y1)) {
        return;
    }

    // Measured on the whole shape rather than the cut part, so corners and edges stay where the
    // full shape has them. A bar 200 wide filled to 0.25 keeps a half width of 100, and its local
    // x runs from -100 to -50.
    const float w = glm::length(ax), h = glm::length(ay);
    const Vec2 half{w * 0.5f, h * 0.5f};
    const uint32_t color = packColor(q.color);
    const uint32_t edge = packColor(q.edge);
    const Vec4 shape{q.radius, q.edgeWidth, static_cast<float>(q.mode), q.radialFill};
    const Vec2 radial{q.radialStart, 1.0f};
    const Vec2 f[4] = {{q.from.x, q.from.y}, {q.from.x, q.to.y}, {q.to.x, q.to.y}, {q.to.x, q.from.y}};
    const auto base = static_cast<uint32_t>(out.vertices.size());
    for (int i = 0; i < 4; ++i) {
        UiVertex v;
        v.position = p[i];
        // Cut by the same fractions as the position, so a partly filled picture is cropped and not
        // squeezed.
        v.uv = q.uvMin + (q.uvMax - q.uvMin) * f[i];
        v.local = Vec2((f[i].x - 0.5f) * w, (f[i].y - 0.5f) * h);
        v.halfSize = half;
        v.color = color;
        v.edgeColor = edge;
        v.shape = shape;
        v.radial = radial;
        out.vertices.push_back(v);
    }
    const auto first = static_cast<uint32_t>(out.indices.size());
    // Two triangles sharing the diagonal from corner 0 to corner 2, offset by the vertices already
    // in the list.
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});

    UiCommand cmd;
    cmd.texture = texture;
    cmd.scissor = clip.active;
    if (clip.active) {
        // Rounded outwards so that partly covered pixels survive: 10.4 to 20.2 gives clipX 10 and
        // clipW 11.
        cmd.clipX = static_cast<int>(std::floor(clip.x0));
        cmd.clipY = static_cast<int>(std::floor(clip.y0));
        cmd.clipW = std::max(0, static_cast<int>(std::ceil(clip.x1)) - cmd.clipX);
        cmd.clipH = std::max(0, static_cast<int>(std::ceil(clip.y1)) - cmd.clipY);
    }
    if (!out.commands.empty()) {
        // Only the latest command may grow. Joining an earlier one would draw this quad beneath
        // what was emitted in between.
        UiCommand& last = out.commands.back();
        const bool sameClip = last.scissor == cmd.scissor &&
                              (!cmd.scissor || (last.clipX == cmd.clipX && last.clipY == cmd.clipY &&
                                                last.clipW == cmd.clipW && last.clipH == cmd.clipH));
        // Plain shapes ignore the texture, so they join any batch.
        const bool textureFits = !texture || !last.texture || last.texture == texture;
        // The index ranges must also touch, since one command covers a single unbroken run of
        // indices.
        if (sameClip && textureFits && last.firstIndex + last.indexCount == first) {
            // A batch begun by plain shapes takes the first texture that arrives. A shape, sprite
            // A and another shape make one command; a sprite B after them opens a second.
            if (!last.texture) {
                last.texture = texture;
            }
            last.indexCount += 6;
            return;
        }
    }
    cmd.firstIndex = first;
    cmd.indexCount = 6;
    out.commands.push_back(cmd);
}

// Returns a texture owned by this painter, or null when it cannot be had. The textures live on the
// heap, so returned pointers, which the draw commands keep, survive growth of the map.
const TextureData* UiPainter::sprite(const std::string& name) {
    if (auto it = m_sprites.find(name); it != m_sprites.end()) {
        return it->second.get();
    }
    // A failed name is not tried again, which spares a file search and a log line per frame; a
    // file added later goes unnoticed by this painter.
    if (m_missing.count(name)) {
        return nullptr;
    }
    auto fail = [&](const std::string& why) -> const TextureData* {
        m_missing[name] = true;
        logError(
            "sprite \"{}\": {}; drawn as a flat shape. Add {}.png under assets/ or use a built-in sprite "
            "(rounded, circle, glyph:<name>)",
            name, why, name);
        return nullptr;
    };
    const auto file = m_resources.resolve(name, {".png"});
    if (!file) {
        return fail("not found under the resource roots");
    }
    std::ifstream in(*file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, n = 0;
    // The final 4 forces RGBA, matching channels below. A file that could not be read arrives here
    // with no bytes and fails as undecodable.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        return fail(fmt::format("cannot decode {} ({})", file->string(), stbi_failure_reason()));
    }
    auto t = std::make_unique<TextureData>();
    t->width = w;
    t->height = h;
    t->channels = 4;
    t->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Pictures run top-down; textures bottom-up.
    const size_t row = static_cast<size_t>(w) * 4;
    // Row y lands in row h - 1 - y: in a picture 3 rows high, row 0 goes to row 2.
    for (int y = 0; y < h; ++y) {
        std::copy(data + static_cast<size_t>(y) * row, data + static_cast<size_t>(y + 1) * row,
                  t->pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row));
    }
    stbi_image_free(data);
    // Taken before the move below, which leaves t empty.
    const TextureData* raw = t.get();
    m_sprites.emplace(name, std::move(t));
    return raw;
}

// Builds one quad, lets the sprite name choose its look, then cuts it for fills. Icons leave early
// through paintIcon(), as they need a quad per layer.
void UiPainter::paintImage(Image& image, float alpha, const Clip& clip, UiDrawList& out) {
    RectTransform* rt = image.rectTransform();
    if (!rt) {
        return;
    }
    const UIRect r = rt->rect();
    // Also guards the divisions by the width and height below.
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    Vec3 corners[4];
    rt->worldCorners(corners);
    // Screen pixels per unit of the rectangle: 100 units drawn 150 pixels wide give 1.5, so a
    // corner radius of 16 becomes 24 pixels.
    const float scale = glm::length(xy(corners[3]) - xy(corners[0])) / r.width;
    const Color color = withAlpha(image.color, alpha);
    if (color.a <= 0.001f) {
        return;
    }

    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = xy(corners[i]);
    }
    q.color = color;
    if (image.outline.a > 0) {
        q.edge = withAlpha(image.outline, alpha);
        q.edgeWidth = 2.0f * scale;
    }
    q.radius = image.cornerRadius * scale;

    const std::string& name = image.sprite;
    const TextureData* texture = nullptr;
    if (name == "rounded") {
        q.radius = (image.cornerRadius > 0 ? image.cornerRadius : 16.0f) * scale;
        if (image.outline.a <= 0) {
            // Panels and buttons get the house edge: the same colour, darker.
            q.edge = scaled(color, 0.7f);
            q.edgeWidth = 2.0f * scale;
        }
    } else if (name == "circle") {
        // A radius far beyond the shape's size asks for the roundest corners it can have.
        q.radius = 1e6f;
    } else if (name.rfind("glyph:", 0) == 0) {
        // The prefix is six characters long, so "glyph:star" looks up "star".
        if (const IconGlyph* icon = findIcon(std::string_view(name).substr(6))) {
            // A filled icon is all or nothing: hidden at 0, drawn whole at any amount above it.
            if (image.type != Image::Type::Filled || image.fillAmount > 0) {
                paintIcon(*icon, corners, color, clip, out);
            }
            return;
        }
        // Shares the list of failed names with sprite(), so the error appears once; the image then
        // goes on as a flat shape.
        if (!m_missing.count(name)) {
            m_missing[name] = true;
            std::string known;
            for (const IconGlyph& i : icons()) {
                known += known.empty() ? "" : ", ";
                known += i.name;
            }
            logError("sprite \"{}\": no such icon; the icons are {}", name, known);
        }
    } else if (!name.empty()) {
        texture = sprite(name);
        // Without a texture the mode is left alone, so the image's rectangle is still drawn in its
        // colour.
        if (texture) {
            q.mode = UiMode::Texture;
            if (image.preserveAspect && texture->height > 0) {
                // Fit the picture inside the rectangle, centred.
                const float pictureAspect =
                    static_cast<float>(texture->width) / static_cast<float>(texture->height);
                const float rectAspect = r.width / r.height;
                const Vec2 c0 = q.corners[0], ax = q.corners[3] - c0, ay = q.corners[1] - c0;
                float fu = 1, fv = 1;
                // The side that would overflow is shrunk. A 200 by 100 picture in a square has
                // aspect 2 against 1, so fv is 0.5 and the picture starts a quarter of the height
                // up.
                if (pictureAspect > rectAspect) {
                    fv = rectAspect / pictureAspect;
                } else {
                    fu = pictureAspect / rectAspect;
                }
                const Vec2 o = c0 + ax * ((1 - fu) * 0.5f) + ay * ((1 - fv) * 0.5f);
                q.corners[0] = o;
                q.corners[1] = o + ay * fv;
                q.corners[2] = o + ax * fu + ay * fv;
                q.corners[3] = o + ax * fu;
            }
        }
    }

    // Comes after the aspect fit, so the amount is a share of the fitted picture and not of the
    // whole rectangle.
    if (image.type == Image::Type::Filled) {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0) {
            return;
        }
        switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            // Origin 1 fills from the far side: an amount of 0.25 starts at 0.75 and leaves the
            // end at the edge.
            if (image.fillOrigin == 1) {
                q.from.x = 1 - amount;
            } else {
                q.to.x = amount;
            }
            break;
        case Image::FillMethod::Vertical:
            if (image.fillOrigin == 1) {
                q.from.y = 1 - amount;
            } else {
                q.to.y = amount;
            }
            break;
        case Image::FillMethod::Radial360: {
            // Origins: 0 bottom, 1 right, 2 top, 3 left; swept clockwise.
            constexpr float pi = std::numbers::pi_v<float>;
            const float starts[4] = {pi, pi * 0.5f, 0, pi * 1.5f};
            // Clamped to keep the index inside the table: an origin of 7 counts as 3, the left.
            // The quad stays whole, and its vertices carry the start angle and amount.
            q.radialStart = starts[std::clamp(image.fillOrigin, 0, 3)];
            q.radialFill = amount;
            break;
        }
        }
    }
    emit(q, texture, clip, out);
}

// Fits the icon into a centred square as wide as the rectangle's shorter side, along the
// rectangle's own axes, so it turns with the rectangle but never stretches. In 200 by 100 pixels
// the side is 100.
void UiPainter::paintIcon(const IconGlyph& icon, const Vec3 corners[4], const Color& color, const Clip& clip,
                          UiDrawList& out) {
    const Vec2 c0 = xy(corners[0]);
    const Vec2 ax = xy(corners[3]) - c0, ay = xy(corners[1]) - c0;
    const float w = glm::length(ax), h = glm::length(ay);
    // The axes are divided by these lengths next.
    if (w <= 0 || h <= 0) {
        return;
    }
    const Vec2 ex = ax / w, ey = ay / h;
    const float side = std::min(w, h);
    const Vec2 middle = c0 + ax * 0.5f + ay * 0.5f;
    // Turns a centre and size in fractions of the side into corners, in the order emit() expects.
    auto place = [&](Quad& q, Vec2 centre, Vec2 size) {
        const Vec2 c = middle + ex * (centre.x * side) + ey * (centre.y * side);
        const Vec2 hx = ex * (size.x * side * 0.5f), hy = ey * (size.y * side * 0.5f);
        q.corners[0] = c - hx - hy;
        q.corners[1] = c - hx + hy;
        q.corners[2] = c + hx + hy;
        q.corners[3] = c + hx - hy;
    };
    for (const IconLayer& layer : icon.layers) {
        Quad q;
        q.color = scaled(color, layer.shade);
        switch (layer.kind) {
        case Kind::Disc:
            place(q, layer.centre, layer.size);
            q.radius = 1e6f;
            // The edge is a darker tone of the layer's own shade. A width of 0.08 gives 5.12
            // pixels on a side of 64, but on a side of 16 the 1.28 is raised to 1.5.
            if (layer.width > 0) {
                q.edge = scaled(q.color, 0.7f);
                q.edgeWidth = std::max(1.5f, layer.width * side);
            }
            emit(q, nullptr, clip, out);
            break;
        case Kind::Ring:
            place(q, layer.centre, layer.size);
            q.radius = 1e6f;
            // The colour moves to the edge before the fill is made clear; in the other order the
            // ring would vanish too.
            q.edge = q.color;
            q.edgeWidth = std::max(1.0f, layer.width * side);
            q.color.a = 0;
            emit(q, nullptr, clip, out);
            break;
        case Kind::Box:
            place(q, layer.centre, layer.size);
            // For a box the layer's width is the corner radius, not an edge.
            q.radius = layer.width * side;
            emit(q, nullptr, clip, out);
            break;
        case Kind::Glyph: {
            // The second argument is the bold flag, as in paintText(), so icon characters come
            // from the bold font.
            Font* font = Font::get(m_resources, true);
            if (!font) {
                return;
            }
            const Font::Glyph& g = font->glyph(layer.codepoint);
            // Skips only this layer; those after it are still drawn.
            if (!g.visible) {
                break;
            }
            // The glyph's drawn outline (its quad less the distance-field margin) fills the layer's box.
            const Vec2 ink = glm::max(g.size - Vec2(2.0f * Font::kPadding), Vec2(1));
            // The tighter side decides, keeping the character's proportions. Ink of 40 by 20 in a
            // box of 0.8 by 0.8 gives k = 0.02, so it fills the width and half the height. The
            // quad placed below uses the full size, margin included, and so reaches past the box.
            const float k = std::min(layer.size.x / ink.x, layer.size.y / ink.y);
            q.mode = UiMode::Text;
            place(q, layer.centre, g.size * k);
            q.uvMin = g.uvMin;
            q.uvMax = g.uvMax;
            emit(q, &font->atlas(), clip, out);
            break;
        }
        }
    }
}

// Works in stages: characters with colours, then lines, then glyph quads, and only then emission.
// Positions are in pixels along the rectangle's own axes from its bottom-left corner, so rotated
// text needs no special case.
void UiPainter::paintText(Text& text, float alpha, const Clip& clip, UiDrawList& out) {
    RectTransform* rt = text.rectTransform();
    if (!rt || text.text().empty()) {
        return;
    }
    const UIRect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    Font* font = Font::get(m_resources, text.bold);
    if (!font) {
        return;
    }
    Vec3 corners3[4];
    rt->worldCorners(corners3);
    const Vec2 c0 = xy(corners3[0]);
    const Vec2 ax = xy(corners3[3]) - c0, ay = xy(corners3[1]) - c0;
    const float width = glm::length(ax), height = glm::length(ay);
    if (width <= 0 || height <= 0) {
        return;
    }
    const Vec2 ex = ax / width, ey = ay / height;
    const float scale = width / r.width;
    // A font size of 20 at scale 1.5 gives 30 pixels; k then converts the font's measures, taken
    // at kBaseSize, to pixels.
    const float size = static_cast<float>(std::max(1, text.fontSize)) * scale;
    const float k = size / Font::kBaseSize;

    // Runs → characters with colours. Markup colours follow the text's own fading alpha.
    struct Char {
        uint32_t cp;
        Color color;
    };
    std::vector<Char> chars;
    const Color base = text.color;
    auto addRun = [&](const std::string& s, Color c) {
        // No step in the loop head: nextCodepoint() moves i past the bytes it reads.
        for (size_t i = 0; i < s.size();) {
            chars.push_back({nextCodepoint(s, i), c});
        }
    };
    if (text.richText) {
        for (const TextRun& run : parseTextMarkup(text.text(), base)) {
            Color c = run.color;
            // A run in the base colour already carries its alpha; multiplying again would turn 0.5
            // into 0.25.
            if (!(c == base)) {
                c.a *= base.a;
            }
            addRun(run.text, c);
        }
    } else {
        addRun(text.text(), base);
    }

    // Word wrap to the rectangle's width; "\n" always breaks.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    // Includes the kerning towards the next character, so wrapping, alignment and drawing all
    // measure the same way.
    auto advance = [&](size_t i) {
        float a = font->glyph(chars[i].cp).advance * k;
        if (i + 1 < chars.size()) {
            a += font->kerning(chars[i].cp, chars[i + 1].cp) * k;
        }
        return a;
    };
    size_t lineStart = 0;
    float lineWidth = 0;
    // SIZE_MAX means that the current line has no space to break at.
    size_t lastSpace = SIZE_MAX;
    float widthAtSpace = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint32_t cp = chars[i].cp;
        if (cp == '\n') {
            lines.push_back({lineStart, i, lineWidth});
            lineStart = i + 1;
            lineWidth = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float a = advance(i);
        if (cp == ' ') {
            lastSpace = i;
            // The width before the space, which is the line's width if it ends here.
            widthAtSpace = lineWidth;
        }
        // Half a pixel of slack absorbs rounding. With 20-pixel characters and a width of 100,
        // "aaa bbb" overflows at the second b: the line "aaa" closes at 60, the new one restarts
        // with the first b at 20, and this b makes it 40. A word with no space before it on its
        // line runs past the edge.
        if (lineWidth + a > width + 0.5f && cp != ' ' && lastSpace != SIZE_MAX && lastSpace >= lineStart) {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            lineWidth = 0;
            for (size_t j = lineStart; j < i; ++j) {
                lineWidth += advance(j);
            }
            lastSpace = SIZE_MAX;
        }
        lineWidth += a;
    }
    // Pushed even when empty, so there is at least one line and lines.size() - 1 below cannot wrap
    // around.
    lines.push_back({lineStart, chars.size(), lineWidth});
    // Trailing spaces do not count toward alignment.
    for (Line& l : lines) {
        while (l.end > l.begin && chars[l.end - 1].cp == ' ') {
            // Lowered first, so that advance() measures the very space being dropped.
            --l.end;
            l.width -= advance(l.end);
        }
    }

    const float lineHeight = font->lineHeight() * k * std::max(0.1f, text.lineSpacing);
    const float ascent = font->ascent() * k, descent = font->descent() * k;
    // One line is ascent minus descent high, and each further line adds lineHeight.
    const float block = static_cast<float>(lines.size() - 1) * lineHeight + (ascent - descent);
    const int align = static_cast<int>(text.alignment);
    // An alignment of 5 gives row 1 and column 2, the middle right.
    const int row = align / 3, column = align % 3; // rows: upper, middle, lower; columns: left, centre, right
    // Top of the block, measured up from the rectangle's bottom. With a height of 100 and a block
    // of 40 it is 100, 70 or 40 for upper, middle and lower; a taller block in the middle row
    // spills out evenly at both ends.
    float top = height;
    if (row == 1) {
        top = (height + block) * 0.5f;
    } else if (row == 2) {
        top = block;
    }
    // Gathered before anything is emitted, because the outline pass needs all the glyphs first.
    std::vector<Quad> glyphs;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = 0;
        if (column == 1) {
            x = (width - l.width) * 0.5f;
        } else if (column == 2) {
            x = width - l.width;
        }
        const float baseline = top - ascent - static_cast<float>(li) * lineHeight;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Font::Glyph& g = font->glyph(chars[i].cp);
            if (g.visible && chars[i].color.a * alpha > 0.001f) {
                const Vec2 lo{x + g.offset.x * k, baseline + g.offset.y * k};
                const Vec2 hi = lo + g.size * k;
                Quad q;
                q.mode = UiMode::Text;
                q.color = withAlpha(chars[i].color, alpha);
                q.corners[0] = c0 + ex * lo.x + ey * lo.y;
                q.corners[1] = c0 + ex * lo.x + ey * hi.y;
                q.corners[2] = c0 + ex * hi.x + ey * hi.y;
                q.corners[3] = c0 + ex * hi.x + ey * lo.y;
                q.uvMin = g.uvMin;
                q.uvMax = g.uvMax;
                glyphs.push_back(q);
            }
            // Outside the test above, so spaces and fully faded characters still take up their
            // room.
            x += advance(i);
        }
    }
    // The edge first, as copies of every glyph pushed out in eight directions, then the glyphs
    // over it, so one glyph's edge never covers its neighbour.
    if (text.outline.a > 0) {
        const float d = 2.0f * scale;
        // The edge fades with the text's own alpha and that of its groups, but ignores markup
        // colours.
        const Color edge = withAlpha(text.outline, alpha * base.a);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                // Diagonal copies move by d along both axes, so they lie farther out than the
                // straight ones: about 4.2 pixels when d is 3.
                const Vec2 shift = (ex * static_cast<float>(dx) + ey * static_cast<float>(dy)) * d;
                // Each quad is copied, so the shifts never add up and the final pass finds the
                // glyphs in place. Ten visible glyphs with an outline make 80 edge quads and 10 on
                // top.
                for (Quad q : glyphs) {
                    q.color = edge;
                    for (Vec2& corner : q.corners) {
                        corner += shift;
                    }
                    emit(q, &font->atlas(), clip, out);
                }
            }
        }
    }
    for (const Quad& q : glyphs) {
        emit(q, &font->atlas(), clip, out);
    }
}

} // namespace engine
