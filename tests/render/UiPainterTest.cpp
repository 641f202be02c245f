/*
 * Paints UI canvases into a UiDrawList and inspects the vertices and commands, without drawing any
 * pixels. A rectangle or glyph is one quad of four vertices, and quads are stored in draw order,
 * so vertex i * 4 begins quad i and later quads lie on top. Tests build elements on the fixture's
 * canvas, call paint() for a fresh list and compare colours and boxes. The last test checks UTF-8
 * decoding, which needs no canvas.
 */
#include "support/RenderScene.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/UiPainter.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::addUiElement;

namespace {

class UiPainterTest : public ::testing::Test {
protected:
    UiPainterTest() {
        rt.device().setScreenSize(720, 1280);
        GameObject* go = rt.scene().createObject("Canvas");
        go->addComponent<CanvasScaler>();
        canvas = go->addComponent<Canvas>();
        // Done by hand because these tests paint without stepping the runtime. The size has to
        // match the one given to the painter in paint(), or the expected pixels shift.
        canvas->fitToScreen(720, 1280);
    }
    GameObject* image(const char* name, Transform* parent, Vec2 size, Vec2 pos, unsigned color) {
        GameObject* go = addUiElement(rt.scene(), name, parent ? *parent : canvas->transform(), size, pos);
        go->addComponent<Image>()->color = Color::fromHex(color);
        return go;
    }
    UiDrawList paint() {
        UiDrawList list;
        painter.paint(*canvas, 720, 1280, list);
        return list;
    }
    // The pixel box covered by quad `i` of the list.
    static std::array<float, 4> box(const UiDrawList& l, size_t i) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t k = 0; k < 4; ++k) {
            const Vec2 p = l.vertices[i * 4 + k].position;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1, y1};
    }
    Runtime rt{testing_support::testOptions()};
    Canvas* canvas = nullptr;
    UiPainter painter{rt.resources()};
};

// Picks out the top byte of a packed colour, which holds the alpha.
constexpr uint32_t kAlphaMask = 0xFF000000u;

TEST_F(UiPainterTest, SiblingOrderIsDrawOrderAndGroupsFade) {
    GameObject* back = image("Back", nullptr, {200, 200}, {0, 0}, 0xFF0000);
    image("Front", nullptr, {100, 100}, {0, 0}, 0x00FF00);
    UiDrawList l = paint();
    ASSERT_EQ(l.vertices.size(), 8u);
    EXPECT_EQ(l.vertices[0].color, packColor(Color::fromHex(0xFF0000)));
    EXPECT_EQ(l.vertices[4].color, packColor(Color::fromHex(0x00FF00)));
    // (720 - 200) / 2 = 260.
    EXPECT_EQ(box(l, 0)[0], 260.0f) << "200 wide, centred on a 720 wide screen";

    back->transform().setAsLastSibling();
    l = paint();
    EXPECT_EQ(l.vertices[4].color, packColor(Color::fromHex(0xFF0000))) << "now drawn on top";

    auto* group = canvas->gameObject().addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    l = paint();
    // Quad 0 is the green image by now, as the red one was moved to the end. Only the alpha is
    // compared, so the order does not matter here.
    EXPECT_EQ(l.vertices[0].color & kAlphaMask, packColor(Color{0, 0, 0, 0.5f}) & kAlphaMask);
    group->alpha = 0;
    EXPECT_TRUE(paint().empty()) << "a transparent group draws nothing";
}

TEST_F(UiPainterTest, FillAmountsCutTheShape) {
    GameObject* bar = image("Bar", nullptr, {400, 20}, {0, 0}, 0xE5484D);
    auto* img = bar->getComponent<Image>();
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        std::array<float, 4> expected; // x0, y0, x1, y1
    };
    // The full bar spans x 160 to 560 and y 630 to 650. A quarter of its 400 pixels is 100, so
    // origin 0 keeps 160 to 260 and origin 1 keeps 460 to 560. Vertical fills do the same with
    // half of the 20 pixel height.
    for (const Case c : {Case{Image::FillMethod::Horizontal, 0, 0.25f, {160, 630, 260, 650}},
                         Case{Image::FillMethod::Horizontal, 1, 0.25f, {460, 630, 560, 650}},
                         Case{Image::FillMethod::Vertical, 0, 0.5f, {160, 630, 560, 640}},
                         Case{Image::FillMethod::Vertical, 1, 0.5f, {160, 640, 560, 650}},
                         Case{Image::FillMethod::Radial360, 0, 0.3f, {160, 630, 560, 650}}}) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->setFillAmount(c.amount);
        const UiDrawList l = paint();
        ASSERT_EQ(l.vertices.size(), 4u);
        const auto b = box(l, 0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(b[k], c.expected[k], 1e-3)
                << "method " << static_cast<int>(c.method) << " origin " << c.origin;
        }
        // A radial fill cannot be cut by shrinking the box, so the quad stays whole and the amount
        // travels in shape.w. The other methods leave 1 there.
        const bool radial = c.method == Image::FillMethod::Radial360;
        EXPECT_FLOAT_EQ(l.vertices[0].shape.w, radial ? c.amount : 1.0f);
        EXPECT_FLOAT_EQ(l.vertices[0].halfSize.x, 200)
            << "the shape keeps its full size, only the cover shrinks";
    }
    img->setFillAmount(0);
    EXPECT_TRUE(paint().empty());
}

TEST_F(UiPainterTest, MasksClipAndCullTheirContent) {
    GameObject* viewport = image("Viewport", nullptr, {300, 200}, {0, 0}, 0x1D2939);
    viewport->addComponent<RectMask>();
    // Spans y 650 to 750 and so sticks out of the viewport's top edge at 740. It is kept as a
    // whole quad and left to the scissor, while the next image, from 990 to 1090, lies fully
    // outside and gets no quad.
    image("Inside", &viewport->transform(), {100, 100}, {0, 60}, 0xFF6800);
    image("Outside", &viewport->transform(), {100, 100}, {0, 400}, 0x30A46C);
    const UiDrawList l = paint();
    ASSERT_EQ(l.vertices.size(), 8u) << "the viewport and the child inside; the one outside is skipped";
    ASSERT_EQ(l.commands.size(), 2u);
    EXPECT_FALSE(l.commands[0].scissor) << "the viewport itself is not clipped";
    const UiCommand& clipped = l.commands[1];
    EXPECT_TRUE(clipped.scissor);
    // The 300 by 200 viewport is centred on (360, 640), so its lower left corner is at 360 - 150 =
    // 210 and 640 - 100 = 540.
    EXPECT_EQ(clipped.clipX, 210);
    EXPECT_EQ(clipped.clipY, 540);
    EXPECT_EQ(clipped.clipW, 300);
    EXPECT_EQ(clipped.clipH, 200);
}

TEST_F(UiPainterTest, TextMarkupColoursGlyphsAndAlignmentPlacesThem) {
    GameObject* go = addUiElement(rt.scene(), "Label", canvas->transform(), {600, 100}, {0, 0});
    auto* text = go->addComponent<Text>();
    text->setText("AB<color=#FBF130>CD</color>");
    text->color = Color::fromHex(0xFFFFFF, 0.5f);
    text->alignment = TextAnchor::MiddleLeft;
    UiDrawList l = paint();
    // The markup tags produce no quads. Vertex 8 is therefore the start of the third glyph, the C,
    // which is the first one inside the colour tag.
    ASSERT_EQ(l.vertices.size(), 16u) << "four glyphs";
    EXPECT_EQ(l.vertices[0].color, packColor(Color::fromHex(0xFFFFFF, 0.5f)));
    EXPECT_EQ(l.vertices[8].color, packColor(Color::fromHex(0xFBF130, 0.5f)))
        << "markup colour, text's alpha";
    // The 600 wide box spans x 60 to 660. The tolerance leaves room for the space around a glyph
    // within its quad.
    EXPECT_NEAR(box(l, 0)[0], 60, 6) << "left aligned at the rectangle's left edge";
    EXPECT_LT(box(l, 0)[0], box(l, 1)[0]) << "glyphs advance left to right";

    text->alignment = TextAnchor::MiddleRight;
    l = paint();
    EXPECT_NEAR(box(l, 3)[2], 660, 6) << "right aligned";

    // Too long for one line: wraps at word boundaries inside the width.
    text->setText("cover cover cover cover cover cover cover cover cover cover");
    text->alignment = TextAnchor::UpperLeft;
    l = paint();
    float lowest = 1e9f, rightmost = 0;
    for (size_t i = 0; i < l.vertices.size() / 4; ++i) {
        lowest = std::min(lowest, box(l, i)[1]);
        rightmost = std::max(rightmost, box(l, i)[2]);
    }
    EXPECT_LT(rightmost, 662);
    // The box spans y 590 to 690 and the text hangs from its top, so reaching below the middle
    // takes more than the first line.
    EXPECT_LT(lowest, 640) << "a second line below the first";
}

TEST_F(UiPainterTest, AnOutlinedTextDrawsItsEdgeBeneathEveryGlyph) {
    GameObject* go = addUiElement(rt.scene(), "Number", canvas->transform(), {200, 60}, {0, 0});
    auto* text = go->addComponent<Text>();
    text->setText("-45");
    text->color = Color::fromHex(0xE5484D);
    const UiDrawList plain = paint();
    ASSERT_EQ(plain.vertices.size(), 12u);

    text->outline = Color::fromHex(0x101828);
    const UiDrawList edged = paint();
    ASSERT_EQ(edged.vertices.size(), 12u * 9) << "eight shifted copies of the three glyphs, then the glyphs";
    // Three glyphs times eight copies make quads 0 to 23, all in the outline colour. The fills
    // follow as quads 24 to 26.
    for (size_t q = 0; q < 24; ++q) {
        EXPECT_EQ(edged.vertices[q * 4].color, packColor(Color::fromHex(0x101828)));
    }
    for (size_t g = 0; g < 3; ++g) {
        const auto fill = box(edged, 24 + g);
        EXPECT_EQ(edged.vertices[(24 + g) * 4].color, packColor(Color::fromHex(0xE5484D))) << "glyphs on top";
        EXPECT_EQ(fill, box(plain, g)) << "the glyphs stay where they were";
        // Quads are grouped by copy and not by glyph, so the first three quads are the first copy
        // of all three glyphs.
        const auto leftDown = box(edged, g); // the first copy: pushed left and down by 2 px
        EXPECT_NEAR(leftDown[0], fill[0] - 2, 0.01f);
        EXPECT_NEAR(leftDown[1], fill[1] - 2, 0.01f);
    }
}

TEST_F(UiPainterTest, EveryIconExistsInTheFontAndUnknownSpritesAreReported) {
    Font* font = Font::get(rt.resources(), true);
    ASSERT_NE(font, nullptr) << "the build copies DejaVu Sans into the generated resources";
    for (const IconGlyph& icon : allIcons()) {
        for (const IconLayer& layer : icon.layers) {
            // Only glyph layers refer to the font; layers of other kinds have no codepoint to look
            // up.
            if (layer.kind == IconLayer::Kind::Glyph) {
                EXPECT_TRUE(font->hasGlyph(layer.codepoint)) << icon.name;
            }
        }
    }
    LogCapture log;
    GameObject* go = image("Sprite", nullptr, {64, 64}, {0, 0}, 0xFFFFFF);
    go->getComponent<Image>()->sprite = "UI/Sprites/NoSuchPicture";
    UiDrawList l = paint();
    EXPECT_EQ(l.vertices.size(), 4u) << "drawn as a flat shape";
    EXPECT_TRUE(log.contains(LogLevel::Error, "UI/Sprites/NoSuchPicture"));
    go->getComponent<Image>()->sprite = "glyph:unicorn";
    // Painted only for its side effect: the sprite name is looked up while painting, so the error
    // appears now.
    paint();
    EXPECT_TRUE(log.contains(LogLevel::Error, "no such icon"));
}

TEST(FontTest, Utf8DecodesAndBrokenBytesBecomeReplacementCharacters) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    // The bytes C3 A9 carry the bits 3 and 29 hex, and 3 * 64 + 0x29 = 0xE9. A sequence cut short
    // becomes one replacement character, and a byte that does not continue it is kept, so the x
    // after C3 survives. The x also ends the hex escape in the literal, where a hex digit would
    // have been swallowed by it.
    for (const Case& c : {Case{"Az", {'A', 'z'}}, Case{"\xC3\xA9", {0xE9}}, Case{"\xE2\x98\x85", {0x2605}},
                          Case{"\xF0\x9F\x99\x82", {0x1F642}}, Case{"\xE2\x98", {0xFFFD}},
                          Case{"\xFFx", {0xFFFD, 'x'}}, Case{"\xC3x", {0xFFFD, 'x'}}}) {
        std::vector<uint32_t> got;
        // The loop has no increment of its own: nextCodepoint moves i forward, and it has to do so
        // even for broken bytes or the loop would never end.
        for (size_t i = 0; i < c.text.size();) {
            got.push_back(nextCodepoint(c.text, i));
        }
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

} // namespace
