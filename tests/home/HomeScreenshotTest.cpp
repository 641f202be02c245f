/*
 * Draws the home screen and judges the pictures by what a player could tell apart: the brightness
 * at a chosen point, or the share of an object's area close to a colour. Each test first brings
 * the game to a state through the carousel or taps, then takes a picture and measures it. Sample
 * points and areas come from the live objects, so the checks follow a card or button that moves.
 */
#include "HomeFixture.h"
#include "support/Screenshots.h"

#include "game/screens/home/SettingItems.h"
#include "game/screens/home/SettingView.h"
#include "game/screens/home/TabBarView.h"

namespace {

class HomeScreenshotTest : public testing_support::PictureTest<HomeFixture> {
protected:
    static int brightness(const engine::Pixels& p, engine::Vec2 at) {
        return testing_support::brightness(testing_support::rgbAt(p, at));
    }
    // A point on the centred card's frame (the background band around its picture).
    engine::Vec2 frameOf(int card) {
        // Corners 0 and 1 bound the left edge, so this is a point 6 units in from it at
        // mid-height, on the band and not on the picture inside.
        engine::Vec3 c[4];
        carousel().itemList[static_cast<size_t>(card)]->image1->rectTransform()->worldCorners(c);
        return {c[0].x + 6.0f, (c[0].y + c[1].y) * 0.5f};
    }
    engine::Vec2 startButton() {
        engine::Vec3 c[4];
        battle().startBtn->gameObject().getComponent<engine::RectTransform>()->worldCorners(c);
        return {c[0].x + 20.0f, (c[0].y + c[1].y) * 0.5f};
    }
};

TEST_F(HomeScreenshotTest, LevelSelectShowsTheOpenFirstChapterThenALockedOne) {
    const engine::Pixels open = shoot("home_level_select.png");
    ASSERT_EQ(open.width, 720);
    ASSERT_EQ(open.height, 1280);
    EXPECT_GT(brightness(open, frameOf(0)), 235) << "an open card's frame is white";
    // Kept as the reference for the locked card's picture, where the button has to be more than 20
    // levels darker than here.
    const int litStart = brightness(open, startButton());

    carousel().SetIndexAnimated(1);
    const engine::Pixels locked = shoot("home_locked_card.png");
    // A locked card is tinted 0.65, and 0.65 * 255 is about 166; anything from 154 to 178 passes.
    EXPECT_NEAR(brightness(locked, frameOf(1)), 166, 12) << "a locked card's frame is greyed";
    EXPECT_LT(brightness(locked, startButton()), litStart - 20) << "start reads as unavailable";
    EXPECT_EQ(battle().level->text(), "Level 2");
}

TEST_F(HomeScreenshotTest, TheSettingsPageShowsASwitchTurnedOffAtAGlance) {
    tap(*home().mTabBarView->list[4]);
    runtime->stepSeconds(0.4f); // the slide to the page
    game::SettingView& page = *home().mCenterView->mSettingView;
    tap(*page.mEffectMusicView->btn);
    ASSERT_FALSE(page.mEffectMusicView->state);
    const engine::Pixels p = shoot("settings_sound_off.png");
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 1280);
    using testing_support::colourShare;
    // Only the sound was switched off, so the music row in the same picture serves as the lit
    // example to compare with.
    auto& music = *page.mBackGroundMusicView;
    auto& sound = *page.mEffectMusicView;
    // On: a lit green switch, an orange edge and icon, the text in green. Off: none of them.
    EXPECT_GT(colourShare(p, *music.gameObject, 0x30A46C, 30), 0.03f) << "music's switch is lit";
    EXPECT_LT(colourShare(p, *sound.gameObject, 0x30A46C, 30), 0.002f) << "sound's switch is not";
    EXPECT_GT(colourShare(p, music.icon->gameObject(), 0xFF6800, 30), 0.1f);
    EXPECT_LT(colourShare(p, sound.icon->gameObject(), 0xFF6800, 30), 0.01f);
    EXPECT_GT(colourShare(p, sound.icon->gameObject(), 0xE5484D, 30), 0.03f)
        << "the off icon is struck through";
    EXPECT_GT(colourShare(p, music.text->gameObject(), 0x30A46C, 40), 0.03f) << "\"Music : On\" in green";
    EXPECT_GT(colourShare(p, sound.text->gameObject(), 0xE6E6E6, 25), 0.03f)
        << "\"Sound : Off\" in light grey";
    EXPECT_GT(colourShare(p, *page.mShakeView->gameObject, 0x30A46C, 30), 0.03f) << "vibration stays on";

    // The presses on btn1 come first and those on btn2 second; the panel is expected open once
    // both runs are done.
    for (int i = 0; i < game::SettingView::kFirstPresses; ++i) {
        tap(*page.btn1);
    }
    for (int i = 0; i < game::SettingView::kSecondPresses; ++i) {
        tap(*page.btn2);
    }
    ASSERT_TRUE(page.bugView->activeInHierarchy());
    const engine::Pixels panel = shoot("settings_debug_panel.png");
    EXPECT_GT(colourShare(panel, page.btn4->gameObject(), 0xFF6800, 30), 0.4f) << "\"Debug on\"";
    EXPECT_GT(colourShare(panel, page.btn5->gameObject(), 0xFBF130, 40), 0.01f) << "the coins in gold";
}

} // namespace
