/*
 * Draws the battle views over a small 3D set, saves each picture as a PNG and checks its colours.
 * A test brings the views into a state, shoot() draws and reads the picture back, and share()
 * measures how much of a widget's box has an expected colour. The checks use fractions instead of
 * comparing whole images, so small changes in layout or smoothing do not fail them. The tests are
 * skipped when no offscreen window can be made.
 */
#include "BattleHudFixture.h"
#include "support/GLContext.h"
#include "support/RenderScene.h"

#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/ViewTools.h"
#include "game/screens/battle/AddHpView.h"
#include "game/screens/battle/PausedView.h"
#include "game/screens/battle/PlayerSkillViewModule.h"

#include <filesystem>

namespace {

struct Rgb {
    int r, g, b;
};
// Splits a 0xRRGGBB value into channels: 0xFF6800 becomes 255, 104, 0.
Rgb hex(unsigned v) {
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}
// Each channel must be within the tolerance on its own, and alpha is ignored. Against 255, 104, 0
// with a tolerance of 40, the pixel 220, 140, 30 matches, but 210, 104, 0 is 45 off in red and
// does not.
bool near(const std::array<uint8_t, 4>& c, Rgb want, int tolerance) {
    return std::abs(c[0] - want.r) <= tolerance && std::abs(c[1] - want.g) <= tolerance &&
           std::abs(c[2] - want.b) <= tolerance;
}

// The battle screens drawn at phone size over a small battle set; the pictures land in the build
// folder's screenshots/.
class BattleScreensShotTest : public BattleHudTest {
protected:
    void SetUp() override {
        window = testing_support::offscreenWindow();
        if (!window) {
            // Skipping returns from SetUp at once and the test body does not run, so nothing uses
            // the renderer that was never created.
            GTEST_SKIP() << testing_support::offscreenError();
        }
        renderer = engine::createRenderer(window);
        runtime->device().setScreenSize(720, 1280);
        // The render system works with the renderer this fixture holds, so the renderer has to be
        // created first.
        runtime->scene().addSystem<engine::RenderSystem>(*renderer);
        buildSet();
    }
    // Gives the screens something uneven to be read against: a camera behind and above looks down
    // on a floor, a wall and a capsule standing in for a robot.
    void buildSet() {
        using testing_support::addShape;
        engine::Scene& s = runtime->scene();
        engine::GameObject* cam = s.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setLocalPosition({0, 7, -9});
        cam->transform().lookAt({0, 0.5f, 5});
        cam->addComponent<engine::Camera>()->fieldOfView = 55;
        s.createObject("Sun")->addComponent<engine::Light>();
        addShape(s, "Floor", engine::PrimitiveMesh::Plane, {0, 0, 5}, {1.6f, 1, 1.6f}, 0x3A4A5E);
        addShape(s, "Wall", engine::PrimitiveMesh::Box, {0, 0.6f, 8}, {6, 1.2f, 0.6f}, 0x5B6B7F);
        addShape(s, "Robot", engine::PrimitiveMesh::Capsule, {1.2f, 1, 9.5f}, {0.9f, 1, 0.9f}, 0x9AA4B2);
    }
    engine::Pixels shoot(const char* name) {
        // Steps one frame so that the latest taps and texts are drawn before the picture is taken.
        runtime->step();
        const auto png = std::filesystem::path(SC_BUILD_DIR) / "screenshots" / name;
        // A failed save is recorded without stopping here, since a fatal assertion cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(renderer->screenshot(png));
        return engine::readPng(png);
    }
    // Pixels of a widget's box that are near a colour, as a fraction of the box.
    static float share(const engine::Pixels& p, engine::Component& widget, unsigned color, int tolerance = 40) {
        engine::Vec3 c[4];
        widget.gameObject().getComponent<engine::RectTransform>()->worldCorners(c);
        int hits = 0, all = 0;
        for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[1].y); ++y) {
            for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
                ++all;
                // Widget corners count y upwards from the bottom, while picture rows count down
                // from the top. In a picture 1280 high, y = 0 therefore reads row 1279.
                hits += near(p.at(x, p.height - 1 - y), hex(color), tolerance) ? 1 : 0;
            }
        }
        // A box without pixels counts as 0, which fails a "greater than" check but passes a "less
        // than" one.
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
    }

    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(BattleScreensShotTest, TheBattleBarShowsCoinsProgressAndTheShieldButton) {
    level = 3;
    game::GameHeadView* head = openBattleBar();
    head->InitMoney();
    head->SetMoney(1250);
    // Lets the coin count-up finish, so the picture shows the full amount.
    runtime->stepFrames(30);
    auto* skill = view<game::PlayerSkillViewModule>(ViewNames::PlayerSkillViewModule);
    tap(skill->shieldBtn);
    runtime->stepSeconds(1.0f);
    const engine::Pixels p = shoot("battle_hud.png");
    ASSERT_EQ(p.width, 720);
    EXPECT_GT(share(p, *head->text, 0xFBF130), 0.05f) << "the coin count is gold";
    EXPECT_GT(share(p, *head->groupList[2]->getComponent<engine::Image>(), 0xFF6800), 0.4f) << "level 3 is lit";
    // Unlit markers are switched off, so the fourth entry of groupList has nothing to measure. The
    // slot is looked up by name in the panel instead.
    const auto bar = game::ViewTools::CollectAllGameObjects(*views().PanelRoot(ViewNames::GameHeadView));
    EXPECT_LT(share(p, *bar.at("Slot4")->getComponent<engine::Image>(), 0xFF6800), 0.05f) << "level 4 is not";
    EXPECT_GT(share(p, *skill->ring, 0x3DD6F5), 0.1f) << "the shield ring shows its time left";
}

TEST_F(BattleScreensShotTest, PauseAndHealOfferAreLegibleOverTheBattle) {
    game::GameHeadView* head = openBattleBar();
    tap(head->btn);
    auto* paused = view<game::PausedView>(ViewNames::PausedView);
    const engine::Pixels pause = shoot("battle_pause.png");
    // Text covers little of its box, so its limits are a few hundredths, while a filled button is
    // expected to cover about half.
    EXPECT_GT(share(pause, *paused->text, 0xF2F4F7), 0.03f) << "\"Paused\" in light text";
    EXPECT_GT(share(pause, *paused->btn, 0xFF6800), 0.5f) << "continue is the orange action";
    // Continuing puts the time scale and the hidden views back, so the two views closed next are
    // really open again.
    tap(paused->btn);

    // The level is over: the battle bar and the shield are gone when the offer opens.
    game::UIManager::CloseView(ViewNames::GameHeadView);
    game::UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    player->maxHp = 200;
    player->Health = 30;
    game::UIManager::OpenView(ViewNames::AddHpView, true);
    auto* offer = view<game::AddHpView>(ViewNames::AddHpView);
    offer->InitData(60, 3, 3);
    // The decline button needs two seconds to appear and is measured in this picture.
    runtime->stepSeconds(2.3f);
    const engine::Pixels heal = shoot("battle_heal_offer.png");
    EXPECT_GT(share(heal, *offer->addHp, 0x30A46C), 0.015f) << "the heal amount in green";
    EXPECT_GT(share(heal, *offer->beishuText, 0xFBF130), 0.05f) << "the multiplier in gold";
    EXPECT_GT(share(heal, *offer->doubleBtn, 0xFF6800), 0.4f);
    EXPECT_GT(share(heal, *offer->noBtn, 0x98A2B3), 0.01f) << "the way out shows after its count-down";
}

} // namespace
