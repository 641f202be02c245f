/*
 * Draws real pictures with an offscreen OpenGL context and checks single pixels or pixel counts in
 * them, then covers the error paths of writing pictures. Tests that need the context are skipped
 * where none can be made, while the error test uses a headless renderer and plain files. Pixel
 * coordinates start at the bottom left, as camera screen points do, so projected points can be
 * used directly to look up a pixel.
 */
#include "support/RenderScene.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using testing_support::RenderScene;

namespace {

using testing_support::hexRgb;
using testing_support::nearRgb;
using testing_support::Rgb;
using testing_support::rgbAt;

class ScreenshotTest : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running at all, so the bodies can use the renderer
    // without checking it again.
    void SetUp() override {
        if (!pictures.attach(rt)) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        ASSERT_FALSE(pictures.renderer().headless()) << "the offscreen context should draw with OpenGL";
    }
    Runtime rt{testing_support::testOptions()};
    // Declared after rt, so it is destroyed before the runtime it was attached to.
    testing_support::Screenshots pictures;
};

TEST_F(ScreenshotTest, TestSceneShowsBackgroundShapesAndPanelText) {
    RenderScene s = testing_support::buildRenderScene(rt.scene());
    rt.stepFrames(4); // sparks spread a little

    // Written as a PNG and read back.
    const Pixels p = pictures.keep("render_scene.png");
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);

    // Above the far wall nothing is drawn: the clear colour.
    EXPECT_TRUE(nearRgb(rgbAt(p, 10, 1270), hexRgb(RenderScene::kBackground), 2));

    // The crate is orange where the camera puts its centre.
    const Vec3 crate = s.camera->worldToScreenPoint(s.crate->transform().position());
    const Rgb c = rgbAt(p, static_cast<int>(crate.x), static_cast<int>(crate.y));
    EXPECT_GT(c.r, 120);
    // Lighting changes the exact shade, so the test looks at the balance of the channels. With g
    // at 120, r has to be above 180.
    EXPECT_GT(c.r, c.g * 3 / 2) << "crate pixel " << c.r << "," << c.g << "," << c.b;
    EXPECT_GT(c.g, c.b);

    // The panel is drawn in its colour, and its title has light text pixels.
    Vec3 corners[4];
    s.panel->getComponent<RectTransform>()->worldCorners(corners);
    // Corner 0 is the bottom left. Going 30 pixels inwards keeps the sample away from the panel's
    // edge.
    EXPECT_TRUE(nearRgb(rgbAt(p, static_cast<int>(corners[0].x) + 30, static_cast<int>(corners[0].y) + 30),
                        hexRgb(RenderScene::kPanel), 3));
    s.title->getComponent<RectTransform>()->worldCorners(corners);
    int light = 0;
    for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[1].y); ++y) {
        for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x) {
            // Glyph edges blend with the panel, so only pixels close to the full text colour
            // count.
            light += nearRgb(rgbAt(p, x, y), hexRgb(RenderScene::kText), 12) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 800) << "title glyphs should cover a good part of the title box";
}

TEST_F(ScreenshotTest, SpritesAndMasksClipToTheScrollViewport) {
    // A viewport 200 px high with a content strip twice as tall: only the viewport shows.
    GameObject* canvasObject = rt.scene().createObject("Canvas");
    canvasObject->addComponent<CanvasScaler>();
    canvasObject->addComponent<Canvas>();
    GameObject* viewport =
        testing_support::addUiElement(rt.scene(), "Viewport", canvasObject->transform(), {300, 200}, {0, 0});
    viewport->addComponent<RectMask>();
    GameObject* content =
        testing_support::addUiElement(rt.scene(), "Content", viewport->transform(), {300, 400}, {0, 0});
    content->addComponent<Image>()->color = Color::fromHex(0xFF6800);
    rt.step();
    const Pixels p = pictures.renderer().readPixels();
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(nearRgb(rgbAt(p, 360, 640), hexRgb(0xFF6800), 2)) << "inside the viewport";
    // The viewport covers y 540 to 740 and the content 440 to 840. The samples at 790 and 490 are
    // therefore inside the content but outside the viewport, and only the mask can leave the
    // background there.
    EXPECT_TRUE(nearRgb(rgbAt(p, 360, 640 + 150), hexRgb(RenderScene::kBackground), 2))
        << "content above is masked";
    EXPECT_TRUE(nearRgb(rgbAt(p, 360, 640 - 150), hexRgb(RenderScene::kBackground), 2))
        << "content below is masked";
}

TEST(ScreenshotErrors, HeadlessRendererAndBadPathsReportInsteadOfWriting) {
    LogCapture log;
    NullRenderer null;
    EXPECT_FALSE(null.screenshot("never.png"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "headless"));

    Pixels one{1, 1, {1, 2, 3, 255}};
    testing_support::TempDir dir;
    const auto blocker = dir.path() / "file";
    { std::ofstream(blocker) << "x"; }
    EXPECT_FALSE(writePng(blocker / "shot.png", one)) << "a file stands where the folder should be";
    EXPECT_TRUE(log.contains(LogLevel::Error, "shot.png"));
    ASSERT_TRUE(writePng(dir.path() / "sub" / "one.png", one)) << "missing folders are created";
    const Pixels back = readPng(dir.path() / "sub" / "one.png");
    EXPECT_EQ(back.rgba, one.rgba);
}

} // namespace
