#include "support/GLContext.h"
#include "support/RenderScene.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace engine;
using testing_support::RenderScene;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgb(const Pixels& p, int x, int yFromBottom) {
    const auto c = p.at(x, p.height - 1 - yFromBottom);
    return {c[0], c[1], c[2]};
}
Rgb hex(unsigned v) {
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
}
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = testing_support::offscreenWindow();
        if (!window) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        renderer = createRenderer(window);
        ASSERT_FALSE(renderer->headless()) << "the offscreen context should draw with OpenGL";
        rt.device().setScreenSize(720, 1280);
    }
    Runtime rt{testing_support::testOptions()};
    Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
    testing_support::TempDir dir;
};

TEST_F(ScreenshotTest, TestSceneShowsBackgroundShapesAndPanelText) {
    RenderScene s = testing_support::buildRenderScene(rt.scene());
    rt.scene().addSystem<RenderSystem>(*renderer);
    rt.stepFrames(4); // sparks spread a little

    const auto png = dir.path() / "scene.png";
    ASSERT_TRUE(renderer->screenshot(png));
    if (const char* keep = std::getenv("SC_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    }
    const Pixels p = readPng(png);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);

    // Above the far wall nothing is drawn: the clear colour.
    EXPECT_TRUE(near(rgb(p, 10, 1270), hex(RenderScene::kBackground), 2));

    // The crate is orange where the camera puts its centre.
    const Vec3 crate = s.camera->worldToScreenPoint(s.crate->transform().position());
    const Rgb c = rgb(p, static_cast<int>(crate.x), static_cast<int>(crate.y));
    EXPECT_GT(c.r, 120);
    EXPECT_GT(c.r, c.g * 3 / 2) << "crate pixel " << c.r << "," << c.g << "," << c.b;
    EXPECT_GT(c.g, c.b);

    // The panel is drawn in its colour, and its title has light text pixels.
    Vec3 corners[4];
    s.panel->getComponent<RectTransform>()->worldCorners(corners);
    EXPECT_TRUE(near(rgb(p, static_cast<int>(corners[0].x) + 30, static_cast<int>(corners[0].y) + 30),
                     hex(RenderScene::kPanel), 3));
    s.title->getComponent<RectTransform>()->worldCorners(corners);
    int light = 0;
    for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[1].y); ++y) {
        for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x) {
            light += near(rgb(p, x, y), hex(RenderScene::kText), 12) ? 1 : 0;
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
    rt.scene().addSystem<RenderSystem>(*renderer);
    rt.step();
    const Pixels p = renderer->readPixels();
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(near(rgb(p, 360, 640), hex(0xFF6800), 2)) << "inside the viewport";
    EXPECT_TRUE(near(rgb(p, 360, 640 + 150), hex(RenderScene::kBackground), 2)) << "content above is masked";
    EXPECT_TRUE(near(rgb(p, 360, 640 - 150), hex(RenderScene::kBackground), 2)) << "content below is masked";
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
