#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/audio/SoundName.h"
#include "game/audio/SoundType.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class AudioPlayer;

// Hands out sound players: named music and effect players, and a pool of free players reused for
// one-shot effects (a shot reuses an idle player instead of making an object). Lives on a scene
// object that outlasts the battles. Effects obey the settings' sound switch.
class AudioManager : public engine::Component {
public:
    // Stored volumes (floats). One whose saved entry fails its check reads as the full volume, 1.
    static constexpr std::string_view MusicVolumeDefine = "MusicVolume";
    static constexpr std::string_view EffectVolumeDefine = "EffectVolume";
    static constexpr std::string_view FreeVolumeDefine = "FreeVolume";

    static AudioManager* self;
    // Players created since the last DestoryAllAudioPlayer; numbers the free players' names.
    static int32_t identifier;

    std::map<std::string, engine::Ref<AudioPlayer>> audioDic;       // Music players by name
    std::map<std::string, engine::Ref<AudioPlayer>> audioEffectDic; // Effect players by name
    std::vector<engine::Ref<AudioPlayer>> audioPlayerPool;          // Free players, in creation order
    float musicVolume = 1;
    float effectVolume = 1;
    float freeVolume = 1;

    // Sets self and takes the stored volumes (1 when never stored), storing them back.
    void awake() override;
    void onDestroy() override;

    float MusicVolume() const { return musicVolume; }
    void SetMusicVolume(float value);
    float EffectVolume() const { return effectVolume; }
    void SetEffectVolume(float value);
    float FreeVolume() const { return freeVolume; }
    void SetFreeVolume(float value);

    AudioPlayer* CreateAudioSource(const std::string& name, engine::Transform* parent, SoundType type,
                                   const engine::Vec3& postion);
    // Music and Effect players by name; none for Free (they have no names to be found by).
    AudioPlayer* GetAudioSource(const std::string& name, SoundType type) const;
    AudioPlayer* GetFreeAudioPlayer();
    AudioPlayer* PlayFreeAudio(std::string_view name);
    // Plays an effect on an idle free player (a new one at `position` when none is idle), muted
    // while the sound switch is off. Every game sound goes through here.
    AudioPlayer* PlayAudioClicp(SoundName name, const engine::Vec3& position, bool IsLoop = false);
    // The same on the game's manager, when there is one (a screen or a prop that keeps no handle).
    static void Play(SoundName name, const engine::Vec3& position = engine::Vec3(0));
    // A coin count-up's chime: on its first frame and every few frames while it runs, so a total
    // rolling up sounds like coins pouring in. `frame` counts from 0.
    static void PlayCountUpTick(int frame);
    static constexpr int kCountUpTickFrames = 8;

    // Stops the player and clears its clip: idle, ready for the next sound.
    void Recovery(AudioPlayer& player);
    void DestoryPlayer(AudioPlayer* player);
    void DestoryPlayer(const std::string& name, SoundType type);
    void DestoryAllAudioPlayer();
    void DestroyManager();

private:
    // The first idle free player, dropping players whose source was destroyed on the way.
    AudioPlayer* FindIdleFreePlayer();
    AudioPlayer* CreateFreePlayer(const engine::Vec3& position);
};

} // namespace game
