/*
 * Exercises the settings page of the home screen, its hidden debug panel, and two things that
 * depend on the device: the vibration switch and the height of the top bar. A press on a switch is
 * followed through to the stored integer, SettingDataModel, the item's text and pictures and, for
 * music and sound, the audio itself. Device properties are set in a callback given to HomeFixture,
 * so that they are in place when the home screen is built. Nativeutil::deviceID is static and
 * outlives a test, which is why SettingViewTest resets it at both ends.
 */
#include "HomeFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/Nativeutil.h"
#include "game/audio/SettingDataModel.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/player/Player.h"
#include "game/screens/home/SettingItems.h"
#include "game/screens/home/SettingView.h"
#include "game/screens/home/TabBarView.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using game::PlayerDataKey;
using game::PlayerDataModule;
using game::SettingView;

// The home screen of a fresh game on a device of the test's choosing, on its settings page.
class SettingViewTest : public ::testing::Test, public HomeFixture {
protected:
    // The defaults serve the plain tests, while SettingViewPhoneTest passes a phone. The callback
    // runs while the base class is still being constructed, so it may touch only what HomeFixture
    // has already made, such as runtime.
    explicit SettingViewTest(const char* platform = "desktop", const char* model = "Desktop")
        : HomeFixture(0, [this, platform, model] {
              // Drops the value an earlier test left behind, so that the platform and model set
              // next are what counts.
              game::Nativeutil::deviceID = -1;
              runtime->device().setPlatform(platform);
              runtime->device().setModel(model);
          }) {
        // The home screen exists by now, so its tab can be pressed; the tests start on the
        // settings page.
        tab(4);
    }
    // Keeps this test's phone from leaking into later tests of the same program.
    ~SettingViewTest() override { game::Nativeutil::deviceID = -1; }

    SettingView& page() { return *home().mCenterView->mSettingView; }
    game::SettingDataModel& settings() {
        return *game::Singleton<game::DataModuleManager>::GetSingleton()
                    .GetDataModule<game::SettingDataModel>(game::DataNames::SettingDataModule);
    }
    void tab(int index) {
        tap(*home().mTabBarView->list[static_cast<size_t>(index)]);
        // Gives the change of page time to finish before anything on it is pressed.
        runtime->stepSeconds(0.4f);
    }
    void press(engine::Button* b, int times) {
        for (int i = 0; i < times; ++i) {
            tap(*b);
        }
    }
    // Also false when only the page around the panel is hidden, so a test that leaves the page has
    // to return before it can tell that the panel itself was closed.
    bool panelOpen() { return page().bugView->activeInHierarchy(); }
    engine::AudioSource& music() { return *start.music->getComponent<engine::AudioSource>(); }
    // Returns the data texts of one table in the order they were written. A file that does not
    // exist yet gives an empty list.
    std::vector<std::string> reports(const std::string& table) const {
        std::vector<std::string> out;
        std::ifstream in(dataDir.path() / "reports.jsonl");
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, a line that is not valid JSON gives a discarded value,
            // which is_object() rejects, so a broken line is skipped.
            const auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("table", "") == table) {
                out.push_back(j.value("data", ""));
            }
        }
        return out;
    }
};

TEST_F(SettingViewTest, NothingStoredShowsEverySwitchOnInItsOnLook) {
    EXPECT_TRUE(home().mCenterView->currentIndex == 4);
    EXPECT_TRUE(settings().music && settings().sound && settings().vibrate);
    // One row per switch, so that text, icon and background are checked alike for all three.
    const struct {
        game::SettingItemView* item;
        const char* text;
        const char* icon;
    } items[] = {{page().mBackGroundMusicView.get(), "Music : On", "Texture/Setting/backgroundmusic1"},
                 {page().mEffectMusicView.get(), "Sound : On", "Texture/Setting/effectmusic1"},
                 {page().mShakeView.get(), "Vibrate : On", "Texture/Setting/shake1"}};
    for (const auto& c : items) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(c.item->state);
        EXPECT_EQ(c.item->text->text(), c.text);
        EXPECT_EQ(c.item->icon->sprite, c.icon);
        EXPECT_EQ(c.item->bg->sprite, "Texture/Setting/settingBg1");
        EXPECT_TRUE(c.item->gameObject->activeInHierarchy());
    }
    EXPECT_FALSE(panelOpen());
    EXPECT_FLOAT_EQ(page().rt->sizeDelta().x, 720.0f) << "the page is as wide as the screen";
}

TEST_F(SettingViewTest, EveryOnAndOffPictureOfTheItemsIsAPictureOfTheGame) {
    // The casts give the items one common pointer type, which the braced list needs.
    for (const game::SettingItemView* item :
         {static_cast<game::SettingItemView*>(page().mBackGroundMusicView.get()),
          static_cast<game::SettingItemView*>(page().mEffectMusicView.get()),
          static_cast<game::SettingItemView*>(page().mShakeView.get())}) {
        // Covers the off pictures too, which no fresh page shows; a wrong path there would go
        // unnoticed until the switch is pressed.
        for (const std::string& picture : {item->bg1, item->bg2, item->icon1, item->icon2}) {
            EXPECT_TRUE(runtime->resources().resolve(picture, {".png"})) << picture;
        }
    }
}

TEST_F(SettingViewTest, MusicOffIsStoredAsZeroAndMutesTheMusicAtOnce) {
    auto& item = *page().mBackGroundMusicView;
    // If the music were muted from the start, the check after the press would prove nothing.
    ASSERT_FALSE(music().mute());
    tap(*item.btn);
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check. The second press below uses 0 for the same reason.
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_music, 1), 0);
    EXPECT_FALSE(settings().music);
    EXPECT_TRUE(music().mute()) << "muted in the frame of the press";
    EXPECT_EQ(item.text->text(), "Music : Off");
    EXPECT_EQ(item.icon->sprite, "Texture/Setting/backgroundmusic2");
    EXPECT_EQ(item.bg->sprite, "Texture/Setting/settingBg2");
    EXPECT_FLOAT_EQ(item.text->color.r, 0.9f);
    EXPECT_FLOAT_EQ(item.text->color.b, 0.9f);

    // The second press has to undo everything the first one changed: the stored value, the mute,
    // the text and the pictures.
    tap(*item.btn);
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_music, 0), 1);
    EXPECT_FALSE(music().mute());
    EXPECT_EQ(item.text->text(), "Music : On");
    EXPECT_EQ(item.icon->sprite, "Texture/Setting/backgroundmusic1");
    EXPECT_EQ(item.text->color.r, item.color1.r);
}

TEST_F(SettingViewTest, SoundOffMutesTheNextGunshotButNotTheOnePlaying) {
    // Started before the switch is pressed, to stand for a shot already in the air.
    game::AudioPlayer* playing =
        game::AudioManager::self->PlayAudioClicp(game::SoundName::gun_m416, {0, 0, 0});
    ASSERT_TRUE(playing && playing->IsPlaying());
    tap(*page().mEffectMusicView->btn);
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_sound, 1), 0);
    EXPECT_EQ(page().mEffectMusicView->text->text(), "Sound : Off");
    EXPECT_FALSE(playing->Mute()) << "the shot already playing plays on";
    // The setting is applied when a sound starts, so this shot, begun after the press, is the
    // first one muted.
    game::AudioPlayer* next = game::AudioManager::self->PlayAudioClicp(game::SoundName::gun_m416, {0, 0, 0});
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->Mute());
}

TEST_F(SettingViewTest, VibrateOffIsStoredAndANewModelReadsItBack) {
    tap(*page().mShakeView->btn);
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_vibrate, 1), 0);
    EXPECT_FALSE(settings().vibrate);
    EXPECT_EQ(page().mShakeView->text->text(), "Vibrate : Off");
    EXPECT_EQ(page().mShakeView->icon->sprite, "Texture/Setting/shake2");
    // What is stored is what a newly made model and item read.
    EXPECT_FALSE(game::SettingDataModel().vibrate);
    // Music still reads as on, so the press changed the one setting and not its neighbours.
    EXPECT_TRUE(game::SettingDataModel().music);
}

TEST_F(SettingViewTest, TheRightPressSequenceOpensTheDebugPanelAndLeavingThePageClosesIt) {
    press(page().btn1, SettingView::kFirstPresses);
    // Stops one press short to show that the panel opens on the very last press and not before.
    press(page().btn2, SettingView::kSecondPresses - 1);
    EXPECT_FALSE(panelOpen());
    press(page().btn2, 1);
    EXPECT_TRUE(panelOpen());
    tab(2);
    EXPECT_FALSE(panelOpen()) << "leaving the page closes the panel";
    tab(4);
    EXPECT_FALSE(panelOpen()) << "and it stays closed on return";
}

TEST_F(SettingViewTest, APressSequenceOutOfOrderNeverOpensThePanel) {
    const int a = SettingView::kFirstPresses, b = SettingView::kSecondPresses;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> presses; // (button 1 or 2, times), in order
    };
    // The counts alone do not decide, the unbroken order does. In the fifth case the first button
    // gets its full number of presses in total, but one press of the second button splits them, so
    // the panel must stay closed.
    const Case cases[] = {
        {"the second button first", {{2, b}, {1, a}}},
        {"one press short", {{1, a - 1}, {2, b}}},
        {"one press too many", {{1, a + 1}, {2, b}}},
        {"the first button in between", {{1, a}, {2, b - 1}, {1, 1}, {2, 1}}},
        {"the second button in between", {{1, a - 1}, {2, 1}, {1, 1}, {2, b}}},
        {"the second button alone", {{2, a + b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both counters so that no case can profit from the presses of the one before. They
        // are not cleared after the last case, so the closing sequence also shows that leftover
        // presses do not block the right one.
        page().time1 = 0;
        page().time2 = 0;
        for (auto [button, times] : c.presses) {
            press(button == 1 ? page().btn1 : page().btn2, times);
            // Checked after each group of presses, so a panel that opens midway is caught as well.
            EXPECT_FALSE(panelOpen());
        }
    }
    // After all that, the right sequence still opens it.
    press(page().btn1, a);
    press(page().btn2, b);
    EXPECT_TRUE(panelOpen());
}

TEST_F(SettingViewTest, TheDebugButtonsSwitchThePlayersDebugModeAndAddCoinsEachClosingThePanel) {
    // Needed before each debug button, since each of them closes the panel. A failed ASSERT in
    // here leaves only the lambda, and the test body goes on.
    auto open = [&] {
        press(page().btn1, SettingView::kFirstPresses);
        press(page().btn2, SettingView::kSecondPresses);
        ASSERT_TRUE(panelOpen());
    };
    game::Player& player = *game::Player::self;
    open();
    // Switched on first, so that the switching off below is a real change.
    tap(*page().btn4);
    EXPECT_TRUE(player.Bug);
    EXPECT_FALSE(panelOpen());
    open();
    tap(*page().btn3);
    EXPECT_FALSE(player.Bug);
    EXPECT_FALSE(panelOpen());

    // Only the number of reports is compared, so any written earlier do not disturb the check.
    const auto coinReports = reports("voltarro_coin").size();
    const int before = game::PlayerModel::self->money;
    open();
    tap(*page().btn5);
    EXPECT_EQ(game::PlayerModel::self->money, before + 100000);
    // The coins must reach the stored value as well as the model in memory.
    EXPECT_EQ(PlayerDataModule::GetInt(game::PlayerModelKey(game::PlayerPrefabData::money), 0),
              before + 100000);
    EXPECT_EQ(reports("voltarro_coin").size(), coinReports) << "debug coins are not reported";
    EXPECT_FALSE(panelOpen());
}

// The phone decides whether the vibration switch is offered at all.
struct Phone {
    const char* platform;
    const char* model;
    // Whether the switch is expected to show on this phone.
    bool vibrates;
};

class SettingViewPhoneTest : public SettingViewTest, public ::testing::WithParamInterface<Phone> {
protected:
    // GoogleTest sets the parameter before constructing the fixture, so it can already choose the
    // device here.
    SettingViewPhoneTest() : SettingViewTest(GetParam().platform, GetParam().model) {}
};

TEST_P(SettingViewPhoneTest, TheVibrationSwitchShowsOnlyOnAPhoneThatCanVibrate) {
    // Looks at the switch's own flag, while the two checks below make sure the other switches are
    // really visible on the same phone.
    EXPECT_EQ(page().mShakeView->gameObject->activeSelf(), GetParam().vibrates);
    EXPECT_TRUE(page().mBackGroundMusicView->gameObject->activeInHierarchy());
    EXPECT_TRUE(page().mEffectMusicView->gameObject->activeInHierarchy());
}

// iPhone8,1 and iPhone9,1 lie on the two sides of the change from no switch to a switch.
INSTANTIATE_TEST_SUITE_P(Phones, SettingViewPhoneTest,
                         ::testing::Values(Phone{"iphone", "iPhone8,1", false},
                                           Phone{"iphone", "iPhone9,1", true},
                                           Phone{"iphone", "iPhone10,3", true},
                                           Phone{"android", "Pixel 7", true}),
                         [](const ::testing::TestParamInfo<Phone>& p) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so other characters are replaced: "iPhone8,1" on "iphone"
                             // becomes "iphone_iPhone8_1", and "Pixel 7" ends as "Pixel_7".
                             std::string name = std::string(p.param.platform) + "_" + p.param.model;
                             for (char& ch : name) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// A screen twice as tall as wide, or taller, moves the home screen's top bar 40 units down.
class TallHomeTest : public ::testing::Test, public HomeFixture {
protected:
    // The size is set in the callback, before the home screen lays out its top bar.
    explicit TallHomeTest(int width, int height)
        : HomeFixture(0, [this, width, height] { runtime->device().setScreenSize(width, height); }) {}
    // Negative values lie further down, so a bar moved down by 40 units gives -40.
    float headY() {
        return home().mHomeHeadView->gameObject->getComponent<engine::RectTransform>()->anchoredPosition().y;
    }
};

// TEST_F needs a fixture that can be constructed without arguments, so each screen size gets its
// own type.
struct TallPhone : TallHomeTest {
    TallPhone() : TallHomeTest(1080, 2160) {}
};
struct OrdinaryPhone : TallHomeTest {
    OrdinaryPhone() : TallHomeTest(1080, 1920) {}
};

TEST_F(TallPhone, TheTopBarClearsTheNotch) {
    EXPECT_TRUE(game::Nativeutil::ISIphoneX()) << "1080 x 2160 is a ratio of exactly 0.5";
    EXPECT_FLOAT_EQ(headY(), -40.0f);
}

TEST_F(OrdinaryPhone, TheTopBarStaysAtTheTop) {
    // 1080 / 1920 is 0.5625, above the 0.5 of the tall phone.
    EXPECT_FALSE(game::Nativeutil::ISIphoneX());
    EXPECT_FLOAT_EQ(headY(), 0.0f);
}

} // namespace
