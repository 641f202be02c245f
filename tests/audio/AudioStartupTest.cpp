/*
 * Boots the whole game on a headless runtime and checks how music and sound effects behave from
 * the first frame. boot() creates the runtime, builds the start scene and steps once, and the
 * tests then work through the pointers in the StartScene it returns. Settings meant to be found at
 * startup have to be stored in the fixture's directory before boot() runs.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/NotificationCenter.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

using game::LocalMessageType;

// The whole game booted headless: the audio is there from the first frame, silent, and behaves as
// it would with a sound device.
class AudioStartupTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the runtime is still alive while the
    // game's process state is released.
    ~AudioStartupTest() override { game::ReleaseGameProcess(runtime.get()); }

    game::StartScene boot() {
        runtime = std::make_unique<engine::Runtime>(testing_support::testOptions(dir.path()));
        game::StartScene s = game::BuildStartScene(*runtime);
        runtime->step();
        return s;
    }

    // Declared before the runtime, so the directory outlives it.
    testing_support::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(AudioStartupTest, TheStartSceneHasTheManagerAndHomeMusicOnASilentDevice) {
    const game::StartScene s = boot();
    ASSERT_NE(s.audioManager, nullptr);
    EXPECT_EQ(game::AudioManager::self, s.audioManager);
    auto* device = runtime->scene().system<engine::AudioSystem>();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->audible()) << "a headless run has no sound device";

    ASSERT_NE(s.music, nullptr);
    auto* music = s.music->getComponent<engine::AudioSource>();
    ASSERT_TRUE(music && music->clip());
    EXPECT_EQ(music->clip()->name(), "bgm_home");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(music->mute());

    // The advert messages drive the music: showing one pauses it, closing it resumes it.
    s.hub->Post<LocalMessageType::CC_RewardVideo_Show>(game::AdsScenes::Fuhuo, this);
    EXPECT_TRUE(music->isPaused());
    s.hub->Post<LocalMessageType::CC_RewardVideo_Close>(game::AdsScenes::Fuhuo, this);
    EXPECT_TRUE(music->isPlaying());

    game::AudioPlayer* shot = s.audioManager->PlayAudioClicp(game::SoundName::gun_m416, {0, 1, 0});
    EXPECT_EQ(shot->gameObject().name(), "FreeAudio0");
    EXPECT_EQ(shot->transform().parent(), &s.audioManager->transform());
}

TEST_F(AudioStartupTest, StoredSwitchesAreObeyedFromTheFirstFrame) {
    {
        // The inner scope ends this runtime before boot() makes another on the same directory.
        engine::Runtime setup(testing_support::testOptions(dir.path()));
        game::PlayerDataModule::Configure(game::PlayerStoreSettings::Load(setup.resources()));
        game::PlayerDataModule::SetInt(game::PlayerDataKey::game_setting_music, 0);
        game::PlayerDataModule::SetInt(game::PlayerDataKey::game_setting_sound, 0);
    }
    const game::StartScene s = boot();
    // A stored 0 mutes. The other test stores nothing and finds the music unmuted.
    EXPECT_TRUE(s.music->getComponent<engine::AudioSource>()->mute());
    EXPECT_TRUE(s.audioManager->PlayAudioClicp(game::SoundName::gun_s1897, {})->Mute());
}

} // namespace
