#include "HomeFixture.h"
#include "support/Screenshots.h"

#include <filesystem>

namespace {

int brightness(const engine::Pixels& p, engine::Vec2 at) {
    const auto c = p.at(static_cast<int>(at.x), p.height - 1 - static_cast<int>(at.y));
    return (c[0] + c[1] + c[2]) / 3;
}

// The home screen drawn at phone size; the pictures land in the build folder's screenshots/.
class HomeScreenshotTest : public ::testing::Test, public HomeFixture {
protected:
    void SetUp() override {
        renderer = testing_support::offscreenRenderer(*runtime);
        if (!renderer) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
    }
    engine::Pixels shoot(const char* name) {
        runtime->stepSeconds(0.5f);
        return testing_support::keepScreenshot(*renderer, name);
    }
    // A point on the centred card's frame (the background band around its picture).
    engine::Vec2 frameOf(int card) {
        engine::Vec3 c[4];
        carousel().itemList[static_cast<size_t>(card)]->image1->rectTransform()->worldCorners(c);
        return {c[0].x + 6.0f, (c[0].y + c[1].y) * 0.5f};
    }
    engine::Vec2 startButton() {
        engine::Vec3 c[4];
        battle().startBtn->gameObject().getComponent<engine::RectTransform>()->worldCorners(c);
        return {c[0].x + 20.0f, (c[0].y + c[1].y) * 0.5f};
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(HomeScreenshotTest, LevelSelectShowsTheOpenFirstChapterThenALockedOne) {
    const engine::Pixels open = shoot("home_level_select.png");
    ASSERT_EQ(open.width, 720);
    ASSERT_EQ(open.height, 1280);
    EXPECT_GT(brightness(open, frameOf(0)), 235) << "an open card's frame is white";
    const int litStart = brightness(open, startButton());

    carousel().SetIndexAnimated(1);
    const engine::Pixels locked = shoot("home_locked_card.png");
    EXPECT_NEAR(brightness(locked, frameOf(1)), 166, 12) << "a locked card's frame is greyed";
    EXPECT_LT(brightness(locked, startButton()), litStart - 20) << "start reads as unavailable";
    EXPECT_EQ(battle().level->text(), "Level 2");
}

} // namespace
