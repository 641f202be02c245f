/*
 * Wraps one engine audio source: loads a clip, plays it and hands the player back when the sound
 * is over. awake finds or adds the source, and the playback calls do nothing when it is gone.
 * SetAudioClipAndPlay swaps the clip and calls Play, which starts a wait on an auto-recovering
 * player; lateUpdate watches that wait and passes the finished player to AudioManager::Recovery.
 * Starting volumes come from the manager in SetType, so the two classes depend on each other.
 */
#include "game/audio/AudioPlayer.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioManager.h"

namespace game {

std::shared_ptr<const engine::AudioClip> ResourceLoader<engine::AudioClip>::Load(std::string_view path) {
    return engine::resources().loadAudioClip(path);
}

void AudioPlayer::awake() {
    engine::AudioSource* own = gameObject().getComponent<engine::AudioSource>();
    source = own ? own : gameObject().addComponent<engine::AudioSource>();
}

// Without a manager the volume is 1. Later volume changes arrive through the manager's setters.
void AudioPlayer::SetType(SoundType value) {
    const AudioManager* manager = AudioManager::self;
    if (value == SoundType::Music) {
        SetVolume(manager ? manager->musicVolume : 1.0f);
        SetLoop(true);
        isAutoRecovery = false;
    } else {
        SetVolume(manager ? manager->effectVolume : 1.0f);
        SetLoop(false);
        isAutoRecovery = true;
    }
    type = value;
}

float AudioPlayer::Volume() const {
    return source ? source->volume() : 0.0f;
}
void AudioPlayer::SetVolume(float volume) {
    if (source) {
        source->setVolume(volume);
    }
}
bool AudioPlayer::Loop() const {
    return source && source->loop();
}
void AudioPlayer::SetLoop(bool loop) {
    if (source) {
        source->setLoop(loop);
    }
}
bool AudioPlayer::Mute() const {
    return source && source->mute();
}
void AudioPlayer::SetMute(bool mute) {
    if (source) {
        source->setMute(mute);
    }
}
bool AudioPlayer::IsPlaying() const {
    return source && source->isPlaying();
}

AudioPlayer::Clip AudioPlayer::CurrentAudioClip() const {
    return source ? source->clip() : nullptr;
}

void AudioPlayer::SetCurrentAudioClip(Clip clip) {
    if (!source) {
        return;
    }
    if (source->isPlaying()) {
        source->stop();
    }
    source->setClip(std::move(clip));
}

void AudioPlayer::Play() {
    if (!source || source->isPlaying()) {
        return;
    }
    source->play();
    if (isAutoRecovery) {
        ResetAutoRecovery();
    }
}

void AudioPlayer::Pause() {
    if (source) {
        source->pause();
    }
}
void AudioPlayer::UnPause() {
    if (source) {
        source->unPause();
    }
}
void AudioPlayer::Stop() {
    if (source) {
        source->stop();
    }
}

void AudioPlayer::SetAudioClipAndPlay(std::string_view audioName) {
    m_soundPath.assign("Sound/").append(audioName);
    const std::string& path = m_soundPath;
    Clip clip = ResourcesManager::Load<engine::AudioClip>(path);
    if (!clip) {
        engine::logError(
            "AudioPlayer '{}': no sound '{}' (a WAV file under the resource roots); nothing is heard. "
            "Add a recipe content/sounds/{}.json and rebuild.",
            audioPlayerName, path, audioName);
    }
    // A null clip is passed on as well: it replaces the previous clip, so a missing sound stays
    // silent instead of repeating the last one.
    SetAudioClipAndPlay(std::move(clip));
}

void AudioPlayer::SetAudioClipAndPlay(Clip clip) {
    // This stops a running sound first; otherwise Play would find the source still playing and
    // return without starting the new clip.
    SetCurrentAudioClip(std::move(clip));
    Play();
}

void AudioPlayer::SetAudioList(const std::vector<Clip>& list) {
    audioClipDic.clear();
    for (const Clip& clip : list) {
        // A null clip has no name to read, so it is skipped.
        if (clip) {
            audioClipDic.try_emplace(clip->name(), clip);
        }
    }
}

AudioPlayer::Clip AudioPlayer::GetAudioClip(std::string_view name) const {
    // The map's default ordering compares std::string keys, so the view is copied into one for the
    // lookup.
    auto it = audioClipDic.find(std::string(name));
    return it == audioClipDic.end() ? nullptr : it->second;
}

void AudioPlayer::ResetAutoRecovery() {
    // One wait per player: playing again only moves it on.
    m_recoveryWait = true;
    m_recoveryFrame = scene().time().frameCount();
    // lateUpdate goes to sleep when there is no wait, so it must be woken here or the finished
    // player would not be recovered.
    setLateUpdateAsleep(false);
}

bool AudioPlayer::HasRecoveryWait() const {
    return m_recoveryWait;
}

void AudioPlayer::lateUpdate() {
    if (!m_recoveryWait) {
        setLateUpdateAsleep(true); // nothing to wait for until it plays again
        return;
    }
    // A sound started in frame 100 is first checked in frame 101.
    if (scene().time().frameCount() == m_recoveryFrame) {
        return;
    }
    if (source && source->isPlaying()) {
        return;
    }
    // Cleared before Recovery, so the next lateUpdate can go to sleep unless the player has
    // started again. Without a manager the wait still ends, but the clip stays set.
    m_recoveryWait = false;
    if (AudioManager::self) {
        AudioManager::self->Recovery(*this);
    }
}

void AudioPlayer::DestorySelf() {
    // Dropped first, so a lateUpdate that still runs does not send a player being destroyed to
    // Recovery.
    m_recoveryWait = false;
    if (source) {
        source->stop();
        scene().destroy(source.get());
    }
    scene().destroy(&gameObject());
}

} // namespace game
