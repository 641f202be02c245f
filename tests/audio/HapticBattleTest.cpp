/*
 * Fights the first level with the built-in pilot and compares the hits seen in the game with the
 * vibrations requested. In the parameterised test the hits on the player are counted from drops in
 * health, while a recording motor collects the requests; each case varies the phone or the vibrate
 * switch. The last test installs no motor and reads the device's debug log instead.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/audio/Nativeutil.h"
#include "game/audio/SettingDataModel.h"
#include "game/autopilot/BattlePilot.h"
#include "game/battle/BattleRig.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/Singleton.h"
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::HapticRequest;
using engine::HapticType;

// Stands for the window's game controller: keeps what it was asked to play.
class RecordingMotor : public engine::HapticMotor {
public:
    void play(const HapticRequest& request) override { played.push_back(request); }
    // Compares whole requests, so one whose first field is true is not counted under any type.
    int count(HapticType type) const {
        return static_cast<int>(std::count(played.begin(), played.end(), HapticRequest{false, type}));
    }
    std::vector<HapticRequest> played;
};

// One case: the device and switch to set up, then what is expected of them. `vibrates` is the
// combined outcome, false if either the phone or the switch forbids vibration.
struct Phone {
    const char* name;
    const char* platform;
    const char* model;
    bool vibrateSwitch;
    HapticType robotHit; // the pattern of the player's round hitting a robot on this platform
    bool vibrates;
};

// The first level fought by the built-in player on a phone of the case's kind, with the game's
// vibration going to a recording motor.
class HapticBattleTest : public ::testing::TestWithParam<Phone> {
protected:
    // Platform and model are set before the scene is built, because Nativeutil keeps its first
    // answer about the device. The switch is set through the settings module once the start scene
    // is up. The motor goes in last, so it records nothing from startup.
    HapticBattleTest() {
        runtime->device().setPlatform(GetParam().platform);
        runtime->device().setModel(GetParam().model);
        game::BuildStartScene(*runtime);
        runtime->step();
        game::Singleton<game::DataModuleManager>::GetSingleton()
            .GetDataModule<game::SettingDataModel>(game::DataNames::SettingDataModule)
            ->SetVibrate(GetParam().vibrateSwitch);
        runtime->device().setHapticMotor(&motor);
    }
    ~HapticBattleTest() override {
        // The motor is declared after the runtime and so is destroyed first; the device must let
        // go of it before that.
        runtime->device().setHapticMotor(nullptr);
        game::ReleaseGameProcess(runtime.get());
    }

    // Fights until the player has been hit and has hit robots a few times, or for 40 s.
    int fight() {
        // An ASSERT needs a function returning void, so this one that returns a count uses EXPECT.
        EXPECT_TRUE(game::StartBattle(1));
        game::BattlePilot pilot;
        int playerHits = 0;
        int health = 0;
        // 40 * 60 is 2400 frames, 40 seconds at 60 frames a second.
        for (int frame = 0; frame < 40 * 60 && playerHits < 3; ++frame) {
            const game::Player* p = game::Player::self;
            if (p && p->gameObject().activeSelf()) {
                // Starting from 0, the first reading only sets the baseline. After that any drop
                // between two readings counts as one hit, however large, and a rise just moves the
                // baseline.
                if (p->Health < health) {
                    ++playerHits;
                }
                health = p->Health;
            }
            pilot.Act(runtime->scene(), runtime->input());
            runtime->step();
        }
        return playerHits;
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dir.path()));
    RecordingMotor motor;
};

TEST_P(HapticBattleTest, PlayerAndRobotHitsVibrateOnlyWhereThePhoneAndTheSwitchAllow) {
    const Phone& phone = GetParam();
    const int playerHits = fight();
    // Without this, a fight in which nobody was hit would let the silent cases pass for no reason.
    ASSERT_GE(playerHits, 1) << "the robots hit the player";
    if (!phone.vibrates) {
        EXPECT_TRUE(motor.played.empty());
        return;
    }
    EXPECT_EQ(motor.count(HapticType::Failure), playerHits) << "one for each hit the player takes";
    EXPECT_GT(motor.count(phone.robotHit), 0) << "the player's rounds hitting robots";
    // The two patterns together account for every recorded request, so nothing else in the fight
    // may vibrate.
    EXPECT_EQ(motor.count(HapticType::Failure) + motor.count(phone.robotHit),
              static_cast<int>(motor.played.size()));
}

// The names become part of the test names, where gtest allows no commas, hence IPhone8 for the
// model iPhone8,1.
INSTANTIATE_TEST_SUITE_P(
    Phones, HapticBattleTest,
    ::testing::Values(Phone{"Desktop", "desktop", "Desktop", true, HapticType::MediumImpact, true},
                      Phone{"DesktopSwitchOff", "desktop", "Desktop", false, HapticType::MediumImpact, false},
                      Phone{"Android", "android", "Pixel 7", true, HapticType::Selection, true},
                      Phone{"IPhone8", "iphone", "iPhone8,1", true, HapticType::MediumImpact, false},
                      Phone{"IPhone9", "iphone", "iPhone9,1", true, HapticType::MediumImpact, true}),
    [](const ::testing::TestParamInfo<Phone>& p) { return std::string(p.param.name); });

TEST(HapticBattleHeadless, WithoutAMotorEachHitIsWrittenToTheDebugLog) {
    testing_support::TempDir dir;
    engine::Runtime runtime(testing_support::testOptions(dir.path()));
    game::BuildStartScene(runtime);
    runtime.step();
    engine::LogCapture log;
    ASSERT_TRUE(game::StartBattle(1));
    game::BattlePilot pilot;
    // Stops at the first player hit, so the robot hit checked below has to be in the log by then.
    for (int frame = 0; frame < 40 * 60 && !log.contains(engine::LogLevel::Debug, "Device: haptic Failure");
         ++frame) {
        pilot.Act(runtime.scene(), runtime.input());
        runtime.step();
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "Device: haptic Failure")) << "a player hit";
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "Device: haptic MediumImpact")) << "a robot hit";
    game::ReleaseGameProcess(&runtime);
}

} // namespace
