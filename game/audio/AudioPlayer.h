#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "game/audio/SoundType.h"
#include "game/frame/ResourcesManager.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

// Sounds come through the resource cache like every other resource: each file is read once.
template <> struct ResourceLoader<engine::AudioClip> {
    static std::shared_ptr<const engine::AudioClip> Load(std::string_view path);
};

// One sound player: a scene object of its own with one audio source, created and owned by the
// AudioManager. Effect and free players go back to idle by themselves once their clip has ended.
class AudioPlayer : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    std::string audioPlayerName;
    engine::Ref<engine::AudioSource> source;
    bool isAutoRecovery = true;
    SoundType type = SoundType::Free;
    std::map<std::string, Clip> audioClipDic;

    // Takes the object's audio source, adding one when the object has none.
    void awake() override;
    // Ends the recovery wait: from the frame after the sound started, a player whose sound is over
    // goes back to its manager.
    void lateUpdate() override;

    SoundType Type() const { return type; }
    // Music takes the manager's music volume and loops; effects and free players take the effect
    // volume, play once and recover themselves.
    void SetType(SoundType value);

    float Volume() const;
    void SetVolume(float volume);
    bool Loop() const;
    void SetLoop(bool loop);
    bool Mute() const;
    void SetMute(bool mute);
    bool IsPlaying() const;
    bool IsAutoRecovery() const { return isAutoRecovery; }
    void SetIsAutoRecovery(bool value) { isAutoRecovery = value; }

    Clip CurrentAudioClip() const;
    // Stops what is playing before the clip changes.
    void SetCurrentAudioClip(Clip clip);

    // Nothing when already playing; otherwise starts, and an auto-recovering player starts its
    // recovery wait.
    void Play();
    void Pause();
    void UnPause();
    void Stop();

    // Loads "Sound/" + audioName through the resource cache, makes it the clip and plays. A missing
    // sound is reported and leaves the player without a clip, so it recovers in the next frame.
    void SetAudioClipAndPlay(std::string_view audioName);
    void SetAudioClipAndPlay(Clip clip);

    // The first clip of each name wins.
    void SetAudioList(const std::vector<Clip>& list);
    Clip GetAudioClip(std::string_view name) const;

    void ResetAutoRecovery();
    // Stops the recovery wait and the sound, and destroys the source and the player's object.
    void DestorySelf();

    bool HasRecoveryWait() const;

private:
    bool m_recoveryWait = false;
    int m_recoveryFrame = 0; // the frame the wait began in; it is checked from the next one on
    std::string m_soundPath; // reused for every clip name looked up
};

} // namespace game
