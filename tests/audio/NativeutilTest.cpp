/*
 * Checks which devices may vibrate, what counts as a tall screen, and where a haptic request ends
 * up. AllowShake() stores what it learned of the device in the static deviceID and answers from it
 * afterwards, so tests that change the phone set deviceID back to -1 first. Requests are observed
 * either as lines in the debug log or, with a motor installed, in the motor's list.
 */
#include "game/audio/Nativeutil.h"
#include "engine/core/Log.h"
#include "game/app/ProcessState.h"
#include "game/audio/SettingDataModel.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/Singleton.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::HapticRequest;
using engine::HapticType;
using game::Nativeutil;

// A runtime with the player data store configured but no start scene, so a test registers the
// settings module itself if it needs one.
class NativeutilTest : public ::testing::Test {
protected:
    NativeutilTest() { game::PlayerDataModule::Configure(game::PlayerStoreSettings::Load(rt.resources())); }
    ~NativeutilTest() override { game::ReleaseGameProcess(&rt); }
    void onDevice(const char* platform, const char* model) {
        rt.device().setPlatform(platform);
        rt.device().setModel(model);
    }

    testing_support::TempDir dir;
    engine::Runtime rt{testing_support::testOptions(dir.path())};
};

TEST_F(NativeutilTest, AllowShake_OldIPhonesMayNotVibrateEverythingElseMay) {
    // For an iPhone the expected deviceID is the number after "iPhone", with or without a comma
    // following: iPhone10,3 gives 10 and iPhone14 gives 14. 8 is refused and 9 allowed. A model
    // without such a number gives 0 and is refused, while other platforms leave -1 and are
    // allowed.
    struct Case {
        const char* platform;
        const char* model;
        bool allowed;
        int deviceID;
    };
    const Case cases[] = {
        {"android", "Pixel 7", true, -1},   {"desktop", "Desktop", true, -1},
        {"iphone", "iPhone8,1", false, 8},  {"iphone", "iPhone9,1", true, 9},
        {"iphone", "iPhone10,3", true, 10}, {"iphone", "iPhone14", true, 14},
        {"iphone", "iPad7,5", false, 0},    {"iphone", "iPhoneX,1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Forgets the previous case, whose answer would otherwise be returned again.
        Nativeutil::deviceID = -1;
        onDevice(c.platform, c.model);
        engine::LogCapture log;
        EXPECT_EQ(Nativeutil::AllowShake(), c.allowed);
        EXPECT_EQ(Nativeutil::deviceID, c.deviceID);
        // string_view compares the text; == on two const char pointers would compare addresses.
        if (std::string_view(c.model) == "iPhoneX,1") {
            EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "iPhoneX,1"));
        }
    }
    // Once examined, the answer stays.
    Nativeutil::deviceID = -1;
    onDevice("iphone", "iPhone8,2");
    EXPECT_FALSE(Nativeutil::AllowShake());
    // iPhone12,1 would be allowed if examined afresh, but the 8 found for the previous model still
    // decides.
    onDevice("iphone", "iPhone12,1");
    EXPECT_FALSE(Nativeutil::AllowShake());
}

TEST_F(NativeutilTest, ISIphoneX_IsAScreenTwiceAsTallAsWideOrMore) {
    // The limit itself counts as tall: 2160 / 1080 is exactly 2, while 1920 / 1080 is about 1.78.
    for (auto [w, h, tall] :
         {std::tuple{1080, 2160, true}, {1080, 1920, false}, {1125, 2436, true}, {720, 1280, false}}) {
        rt.device().setScreenSize(w, h);
        EXPECT_EQ(Nativeutil::ISIphoneX(), tall) << w << "x" << h;
    }
}

// The haptic requests that reached the device's debug log, in order.
std::vector<std::string> hapticLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        if (line.level == engine::LogLevel::Debug && line.text.rfind("Device: ", 0) == 0) {
            out.push_back(line.text);
        }
    }
    return out;
}

TEST_F(NativeutilTest, Haptic_ObeysTheDeviceAndTheVibrateSwitch) {
    engine::LogCapture log;
    onDevice("android", "Pixel 7");
    Nativeutil::Haptic(HapticType::Failure);
    // With the flag set the pattern passed in is not used: the log shows a plain vibrate, not
    // Selection.
    Nativeutil::Haptic(HapticType::Selection, true);
    EXPECT_EQ(hapticLines(log), (std::vector<std::string>{"Device: haptic Failure", "Device: vibrate"}));

    game::SettingDataModel settings;
    game::Singleton<game::DataModuleManager>::GetSingleton().RegisterDataModule(settings);
    settings.SetVibrate(false);
    // The default of 1 differs from the expected 0, so the 0 must have come from the store.
    EXPECT_EQ(game::PlayerDataModule::GetInt(game::PlayerDataKey::game_setting_vibrate, 1), 0);
    log.clear();
    Nativeutil::Haptic(HapticType::HeavyImpact);
    Nativeutil::Haptic(HapticType::HeavyImpact, true);
    EXPECT_TRUE(hapticLines(log).empty()) << "the switch is off";

    settings.SetVibrate(true);
    // The switch is on again, so only the phone can stop the next request.
    Nativeutil::deviceID = -1;
    onDevice("iphone", "iPhone8,1");
    Nativeutil::Haptic(HapticType::MediumImpact);
    EXPECT_TRUE(hapticLines(log).empty()) << "an iPhone 8 has no haptic engine";

    Nativeutil::deviceID = -1;
    onDevice("iphone", "iPhone9,1");
    Nativeutil::Haptic(HapticType::MediumImpact);
    // The refused request logged nothing, so this single line is the whole log since the clear.
    EXPECT_EQ(hapticLines(log), (std::vector<std::string>{"Device: haptic MediumImpact"}))
        << "an iPhone 9 has one";
}

// Stands for the window's game controller: keeps what it was asked to play.
class RecordingMotor : public engine::HapticMotor {
public:
    void play(const HapticRequest& request) override { played.push_back(request); }
    std::vector<HapticRequest> played;
};

TEST_F(NativeutilTest, Haptic_GoesToTheMotorInPlaceAndNowhereElse) {
    RecordingMotor motor;
    rt.device().setHapticMotor(&motor);
    engine::LogCapture log;
    Nativeutil::Haptic(HapticType::Failure);
    Nativeutil::Haptic(HapticType::Warning, true);
    // Removed before the local motor goes out of scope, as the runtime lives on until the fixture
    // ends.
    rt.device().setHapticMotor(nullptr);
    // The flagged Warning arrives as {true, Selection}: the flag replaces the given pattern here
    // too.
    EXPECT_EQ(motor.played,
              (std::vector<HapticRequest>{{false, HapticType::Failure}, {true, HapticType::Selection}}));
    EXPECT_TRUE(hapticLines(log).empty()) << "a request the motor played is not logged as well";
}

} // namespace
