/*
 * Exercises the game's sound from the manager down to single players, in headless runs with the
 * real sound resources. Effects come from a pool of players that grows only when none is idle,
 * while named players are kept by channel. Switches and volumes go through the stored player data,
 * so they have to hold across a restart and before the settings model exists. The music tests
 * instead drive a template object by messages on the hub, for adverts and for the music switch.
 * Time advances only when a test steps the runtime.
 */
#include "game/audio/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/audio/AudioPlayer.h"
#include "game/audio/BGMMusic.h"
#include "game/audio/SettingDataModel.h"
#include "game/audio/SoundName.h"
#include "game/data/PlayerDataModule.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using game::AudioManager;
using game::AudioPlayer;
using game::LocalMessageType;
using game::PlayerDataKey;
using game::PlayerDataModule;
using game::SoundName;
using game::SoundType;

namespace {

// A headless game with the real sounds, a throw-away store, the message hub and the audio manager
// on the objects the game keeps for its whole run.
class AudioTest : public ::testing::Test {
protected:
    // The order matters: component types are registered first, then the runtime opens its store in
    // the temporary folder, and the hub is put into its scene before a test adds anything that
    // listens.
    AudioTest() {
        game::registerGameComponents();
        runtime = std::make_unique<engine::Runtime>(testing_support::testOptions(dir.path()));
        hub = runtime->scene().createObject("NotificationCenter")->addComponent<game::NotificationCenter>();
    }
    // Releases the process state while the runtime, the hub and the settings model still exist,
    // since members are destroyed only after this body.
    ~AudioTest() override { game::ReleaseGameProcess(runtime.get()); }

    // Keeps the object as well as returning the component, so that tests can count the players
    // beneath it or destroy it to imitate a restart.
    AudioManager& startManager() {
        managerObject = runtime->scene().createObject("AudioManager");
        return *managerObject->addComponent<AudioManager>();
    }
    // The settings model as the game registers it at start-up.
    game::SettingDataModel& registerSettings() {
        // The fixture owns the model and registers it by reference, so it must stay alive for as
        // long as the manager of data modules may use it.
        settings = std::make_unique<game::SettingDataModel>();
        game::Singleton<game::DataModuleManager>::GetSingleton().RegisterDataModule(*settings);
        return *settings;
    }
    // Steps until the player has dropped its clip and returns the number of frames that took. The
    // limit keeps a clip that is never dropped from hanging the test; at 60 frames a second, 600
    // frames are ten seconds.
    int stepUntilIdle(const AudioPlayer& player, int limit = 600) {
        int frames = 0;
        while (player.CurrentAudioClip() && frames < limit) {
            runtime->step();
            ++frames;
        }
        return frames;
    }
    // Posts as the game does, an advert message with its placement.
    template <LocalMessageType Id, typename... Payload> void post(const Payload&... payload) {
        // The sender goes last, after whatever payload the message carries.
        hub->Post<Id>(payload..., this);
    }

    testing_support::TempDir dir;
    std::unique_ptr<engine::Runtime> runtime;
    game::NotificationCenter* hub = nullptr;
    engine::GameObject* managerObject = nullptr;
    std::unique_ptr<game::SettingDataModel> settings;
};

// Walks the enum by number, so a sound added to it without a resource fails here. Each name must
// also convert back to the same value.
TEST_F(AudioTest, EverySoundNameHasItsSoundResource) {
    for (int i = 0; i < game::kSoundNameCount; ++i) {
        const auto name = static_cast<SoundName>(i);
        SCOPED_TRACE(std::string(game::ToString(name)));
        EXPECT_EQ(game::SoundNameFromName(game::ToString(name)), name);
        auto clip =
            game::ResourcesManager::Load<engine::AudioClip>("Sound/" + std::string(game::ToString(name)));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), game::ToString(name));
    }
    // One past the last name gives an empty text and no failure. The lookup by name is
    // case-sensitive: gun_m416 exists, gun_M416 does not.
    EXPECT_EQ(game::ToString(static_cast<SoundName>(game::kSoundNameCount)), "");
    EXPECT_FALSE(game::SoundNameFromName("gun_M416"));
}

// Follows one player through its life: created for a shot, left alone while it plays, idle after
// the clip, then used again for another sound.
TEST_F(AudioTest, PlayAudioClicp_CreatesPlayersOnlyWhileAllArePlayingAndReusesIdleOnes) {
    AudioManager& manager = startManager();
    AudioPlayer* first = manager.PlayAudioClicp(SoundName::gun_m416, {1, 2, 3});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "FreeAudio0");
    EXPECT_EQ(first->audioPlayerName, "FreeAudio0");
    EXPECT_EQ(first->transform().parent(), &managerObject->transform());
    EXPECT_EQ(first->transform().localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->CurrentAudioClip()->name(), "gun_m416");
    EXPECT_FALSE(first->Loop());
    // The clip's length in frames, rounded up. A clip of 1.01 seconds, for example, is 60.6 frames
    // and counts as 61.
    const int clipFrames = static_cast<int>(std::ceil(first->CurrentAudioClip()->length() * 60.0f));

    runtime->stepFrames(2);
    // Only two frames have passed and the first shot is still sounding, so the pool has no idle
    // player and must grow.
    AudioPlayer* second = manager.PlayAudioClicp(SoundName::gun_jiqiang, {4, 5, 6});
    EXPECT_NE(second, first);
    EXPECT_EQ(second->gameObject().name(), "FreeAudio1");
    EXPECT_EQ(manager.audioPlayerPool.size(), 2u);
    EXPECT_EQ(AudioManager::identifier, 2);

    // The first shot ends, and in the frame after it its player is idle again: stopped, no clip.
    const int frames = stepUntilIdle(*first) + 2;
    // The two frames stepped earlier are included, so the count runs from the first shot. With a
    // clip of 61 frames, 61 to 63 are accepted.
    EXPECT_GE(frames, clipFrames);
    EXPECT_LE(frames, clipFrames + 2);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(first->HasRecoveryWait());

    // The position passed here has no effect, because it is applied only when a player is created.
    AudioPlayer* third = manager.PlayAudioClicp(SoundName::behit_boy, {9, 9, 9});
    EXPECT_EQ(third, first) << "an idle player is reused";
    EXPECT_EQ(third->transform().localPosition(), engine::Vec3(1, 2, 3))
        << "a reused player stays where it is";
    EXPECT_EQ(manager.audioPlayerPool.size(), 2u);
    EXPECT_EQ(managerObject->transform().children().size(), 2u);
}

// The switch is looked at when a sound begins. Turning it later leaves sounds already playing as
// they are, in either direction.
TEST_F(AudioTest, SoundSwitch_OffMutesNewEffectsAndOnAffectsOnlyLaterOnes) {
    AudioManager& manager = startManager();
    game::SettingDataModel& model = registerSettings();
    EXPECT_TRUE(model.sound) << "on when never set";

    model.SetSound(false);
    // The fallback is 1, so a 0 can only come from the store.
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_sound, 1), 0);
    AudioPlayer* muted = manager.PlayAudioClicp(SoundName::smoke, {});
    EXPECT_TRUE(muted->Mute());
    EXPECT_TRUE(muted->IsPlaying()) << "a muted effect still occupies its player";

    model.SetSound(true);
    EXPECT_TRUE(muted->Mute()) << "a sound already playing keeps its state";
    AudioPlayer* heard = manager.PlayAudioClicp(SoundName::gun_m416, {});
    // The muted sound has not ended, so its player is not idle and a second one is needed.
    EXPECT_NE(heard, muted);
    EXPECT_FALSE(heard->Mute());
}

// No settings model is registered here, so the manager has only the stored value to go by.
TEST_F(AudioTest, SoundSwitch_StoredOffIsObeyedBeforeTheSettingsModelIsRegistered) {
    PlayerDataModule::SetInt(PlayerDataKey::game_setting_sound, 0);
    AudioManager& manager = startManager();
    EXPECT_TRUE(manager.PlayAudioClicp(SoundName::gun_m416, {})->Mute());
    // A new model reads the stored switch by itself, and music, which was never stored, stays on.
    EXPECT_FALSE(game::SettingDataModel().sound);
    EXPECT_TRUE(game::SettingDataModel().music);
}

TEST_F(AudioTest, Volumes_DefaultToOneAndAreStoredAndAppliedByChannel) {
    // The key is missing until the manager starts. The start then writes the default, so a volume
    // of 1 is stored without anyone setting it.
    EXPECT_FALSE(PlayerDataModule::HasKey(AudioManager::EffectVolumeDefine));
    AudioManager& manager = startManager();
    EXPECT_EQ(manager.MusicVolume(), 1.0f);
    EXPECT_EQ(manager.EffectVolume(), 1.0f);
    EXPECT_TRUE(PlayerDataModule::HasKey(AudioManager::EffectVolumeDefine));
    EXPECT_TRUE(PlayerDataModule::HasKey(AudioManager::MusicVolumeDefine));

    AudioPlayer* music =
        manager.CreateAudioSource("Theme", &managerObject->transform(), SoundType::Music, {});
    AudioPlayer* effect =
        manager.CreateAudioSource("Alarm", &managerObject->transform(), SoundType::Effect, {});
    AudioPlayer* free = manager.PlayAudioClicp(SoundName::gun_m416, {});
    // Setting the effect volume reaches both the named effect and the pool, while the music has
    // its own value.
    manager.SetMusicVolume(0.25f);
    manager.SetEffectVolume(0.5f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(effect->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(free->Volume(), 0.5f);
    manager.SetFreeVolume(0.75f);
    EXPECT_FLOAT_EQ(free->Volume(), 0.75f);
    EXPECT_FLOAT_EQ(effect->Volume(), 0.5f) << "the free volume is for the pool only";

    // The next start takes the stored values, and new players take them by their channel.
    manager.DestroyManager();
    runtime->scene().destroyImmediate(managerObject);
    AudioManager& again = startManager();
    EXPECT_FLOAT_EQ(again.MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(again.EffectVolume(), 0.5f);
    // The free volume of 0.75 was not kept. A new pool player begins with the stored effect volume
    // again.
    EXPECT_FLOAT_EQ(again.PlayAudioClicp(SoundName::gun_m416, {})->Volume(), 0.5f);
}

// Music loops and so has no end to recover from. Effects and free sounds play once and return to
// idle by themselves.
TEST_F(AudioTest, Type_SetsVolumeLoopingAndRecoveryByChannel) {
    AudioManager& manager = startManager();
    manager.SetMusicVolume(0.3f);
    manager.SetEffectVolume(0.6f);
    struct Case {
        SoundType type;
        float volume;
        bool loop;
        bool autoRecovery;
    };
    for (const Case& c :
         {Case{SoundType::Music, 0.3f, true, false}, Case{SoundType::Effect, 0.6f, false, true},
          Case{SoundType::Free, 0.6f, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The volumes differ from each other and from the default of 1, so a player that took the
        // wrong channel's value would be noticed.
        AudioPlayer* player = manager.CreateAudioSource("P", nullptr, c.type, {});
        EXPECT_EQ(player->Type(), c.type);
        EXPECT_FLOAT_EQ(player->Volume(), c.volume);
        EXPECT_EQ(player->Loop(), c.loop);
        EXPECT_EQ(player->IsAutoRecovery(), c.autoRecovery);
        player->SetAudioClipAndPlay("gun_uzi");
        // The wait begins with playing, and only on channels that recover by themselves.
        EXPECT_EQ(player->HasRecoveryWait(), c.autoRecovery);
    }
}

// Without a clip there is no length to wait for, yet the player still goes through the recovery
// wait. One step ends it, and the pool offers the same player again, so a wrong name does not use
// up a player for good.
TEST_F(AudioTest, MissingSoundIsReportedAndThePlayerIsIdleInTheNextFrame) {
    AudioManager& manager = startManager();
    engine::LogCapture log;
    AudioPlayer* player = manager.PlayFreeAudio("no_such_sound");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Sound/no_such_sound"));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->HasRecoveryWait());
    runtime->step();
    EXPECT_FALSE(player->HasRecoveryWait());
    EXPECT_EQ(manager.GetFreeAudioPlayer(), player);
}

TEST_F(AudioTest, PlayerWhoseSourceWasDestroyedIsDroppedByTheNextSearch) {
    AudioManager& manager = startManager();
    AudioPlayer* broken = manager.PlayAudioClicp(SoundName::gun_m416, {});
    // Destroys only the sound source and leaves the player in the pool. The step carries out the
    // destruction before the next search.
    runtime->scene().destroy(broken->source.get());
    runtime->step();
    AudioPlayer* next = manager.PlayAudioClicp(SoundName::gun_m416, {});
    EXPECT_NE(next, broken);
    EXPECT_EQ(manager.audioPlayerPool.size(), 1u);
    // The number is not given back when a player is dropped, so the pool holds one player although
    // the name says 1.
    EXPECT_EQ(next->gameObject().name(), "FreeAudio1");
    // The search only marks the broken player's object for destruction, and it leaves the
    // hierarchy during this step.
    runtime->step();
    EXPECT_EQ(managerObject->transform().children().size(), 1u) << "the broken player's object is gone";
}

// Named players are looked up by name within their channel, so Theme is found as music but not as
// an effect.
TEST_F(AudioTest, NamedPlayersAreFoundAndDestroyedByChannel) {
    AudioManager& manager = startManager();
    AudioPlayer* theme = manager.CreateAudioSource("Theme", nullptr, SoundType::Music, {});
    AudioPlayer* siren = manager.CreateAudioSource("Siren", nullptr, SoundType::Effect, {});
    manager.PlayAudioClicp(SoundName::gun_m416, {});
    EXPECT_EQ(manager.GetAudioSource("Theme", SoundType::Music), theme);
    EXPECT_EQ(manager.GetAudioSource("Theme", SoundType::Effect), nullptr);
    EXPECT_EQ(manager.GetAudioSource("Siren", SoundType::Effect), siren);
    EXPECT_EQ(manager.GetAudioSource("FreeAudio2", SoundType::Free), nullptr) << "free players have no names";

    // The reference turns false once its player is destroyed, which a plain pointer could not
    // show.
    engine::Ref<AudioPlayer> themeRef(theme);
    manager.DestoryPlayer("Theme", SoundType::Music);
    runtime->step();
    EXPECT_FALSE(themeRef);
    EXPECT_EQ(manager.GetAudioSource("Theme", SoundType::Music), nullptr);

    // Empties the named effects and the pool together and sets the numbering back, so the next
    // free player is FreeAudio0 again.
    manager.DestoryAllAudioPlayer();
    runtime->step();
    EXPECT_TRUE(manager.audioEffectDic.empty());
    EXPECT_TRUE(manager.audioPlayerPool.empty());
    EXPECT_EQ(AudioManager::identifier, 0);
    EXPECT_EQ(manager.PlayAudioClicp(SoundName::gun_m416, {})->gameObject().name(), "FreeAudio0");
}

// The battle's music object, from its template.
class MusicTest : public AudioTest {
protected:
    // The load is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The source returned belongs to the scene and is valid only until its object is
    // destroyed.
    engine::AudioSource& startMusic() {
        auto tpl = game::ResourcesManager::Load<engine::Template>("Prefabs/Audio/BattleMusic");
        EXPECT_TRUE(tpl);
        engine::GameObject* music = tpl->instantiate(runtime->scene());
        runtime->step(); // BGMMusic starts
        return *music->getComponent<engine::AudioSource>();
    }
};

TEST_F(MusicTest, AdvertPausesTheMusicAndItGoesOnFromWhereItHeld) {
    engine::AudioSource& music = startMusic();
    ASSERT_TRUE(music.clip());
    EXPECT_EQ(music.clip()->name(), "bgm_battle");
    EXPECT_TRUE(music.loop());
    EXPECT_TRUE(music.isPlaying());
    // Lets the music get away from its start, so that going on can be told from starting again.
    runtime->stepFrames(30);

    post<LocalMessageType::CC_RewardVideo_Show>(game::AdsScenes::Tili);
    EXPECT_FALSE(music.isPlaying());
    const float held = music.time();
    runtime->stepFrames(120);
    EXPECT_EQ(music.time(), held) << "nothing plays under the advert";

    post<LocalMessageType::CC_RewardVideo_Close>(game::AdsScenes::Tili);
    EXPECT_TRUE(music.isPlaying());
    // Compared exactly, since no frame is stepped between the close message and this line.
    EXPECT_EQ(music.time(), held) << "goes on, not from the start";
    EXPECT_FALSE(music.mute());
}

// The player's switch and the advert's pause are separate states. The end of an advert must resume
// the playing without lifting the mute.
TEST_F(MusicTest, MusicSwitchMutesAtOnceAndStaysMutedThroughAnAdvert) {
    game::SettingDataModel& model = registerSettings();
    engine::AudioSource& music = startMusic();
    EXPECT_FALSE(music.mute());

    model.SetMusic(false);
    // The model only records the choice. The music object learns of it through this message.
    post<LocalMessageType::CC_MUSIC_SW>();
    EXPECT_TRUE(music.mute());
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_music, 1), 0);

    post<LocalMessageType::CC_RewardVideo_Show>(game::AdsScenes::Tili);
    EXPECT_TRUE(music.mute());
    post<LocalMessageType::CC_RewardVideo_Close>(game::AdsScenes::Tili);
    EXPECT_TRUE(music.mute());
    // Muted music keeps running, so switching it back on needs no new start.
    EXPECT_TRUE(music.isPlaying());

    model.SetMusic(true);
    post<LocalMessageType::CC_MUSIC_SW>();
    EXPECT_FALSE(music.mute());
}

TEST_F(MusicTest, StoredMusicOffMutesTheMusicFromTheStartAndAGoneMusicObjectHearsNothing) {
    // Stored before the model is registered and the music object is made, so no switch message is
    // involved and the mute must come from the stored value.
    PlayerDataModule::SetInt(PlayerDataKey::game_setting_music, 0);
    registerSettings();
    engine::AudioSource& music = startMusic();
    EXPECT_TRUE(music.mute());

    runtime->scene().destroy(&music.gameObject());
    runtime->step();
    // The destroyed object has to take its observer off the hub. One left behind would be called
    // by the post below.
    EXPECT_EQ(hub->ObserverCount(game::MessageId(LocalMessageType::CC_RewardVideo_Show)), 0u);
    post<LocalMessageType::CC_RewardVideo_Close>(
        game::AdsScenes::Tili); // must not reach the destroyed object
}

} // namespace
