/*
 * Counts unscaled frame time for one clip and a list of one-shots, and passes each change on to
 * mixer voices when an audible AudioSystem exists. play and playOneShot note the frame they start
 * in and wake update, which adds up elapsed time, wraps or ends sounds, and goes back to sleep
 * when nothing plays or the source is paused. One m_paused flag covers the clip and the one-shots
 * together, so whatever starts a sound on a paused source continues the held ones too. Starting
 * needs an active, enabled source; disabling or destroying it stops everything.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Each missing key keeps the value the source already has, and settings that are not an object
// change nothing.
void AudioSource::configure(const nlohmann::json& settings) {
    if (!settings.is_object()) {
        return;
    }
    if (auto it = settings.find("clip"); it != settings.end() && it->is_string()) {
        const std::string path = it->get<std::string>();
        m_clip = services().resources().loadAudioClip(path);
        if (!m_clip) {
            logError(
                "AudioSource on '{}': no sound at '{}' (a WAV file under a resource root); the source stays "
                "silent. Build the sounds or fix the template's clip path.",
                gameObject().name(), path);
        }
    }
    m_loop = settings.value("loop", m_loop);
    // Goes through setVolume rather than the member, so a template value of 1.7 ends up as 1.
    setVolume(settings.value("volume", m_volume));
    m_mute = settings.value("mute", m_mute);
    m_playOnAwake = settings.value("playOnAwake", m_playOnAwake);
}

// Null stands for both a missing system and a silent one, so callers need a single check before
// they touch the mixer.
AudioSystem* AudioSource::audio() const {
    AudioSystem* system = scene().system<AudioSystem>();
    return system && system->audible() ? system : nullptr;
}

// Mute leaves m_volume alone, so unmuting brings the old level back. A one-shot of scale 0.5 on a
// source at 0.8 sounds at 0.4.
float AudioSource::audibleVolume(float scale) const {
    return m_mute ? 0.0f : m_volume * scale;
}

void AudioSource::stopVoice(AudioSystem::Voice& voice) {
    if (AudioSystem* a = audio()) {
        a->stop(voice);
    }
    // Cleared even when no system is audible: applyVolume takes a negative channel to mean the
    // clip has no voice.
    voice = {};
}

// onDisable has stopped and rewound the source, so enabling it again starts the clip from 0 and
// not from where it was.
void AudioSource::onEnable() {
    if (m_playOnAwake && m_clip) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (m_clipPlaying) {
        m_clipPlaying = false;
        m_elapsed = 0;
        stopVoice(m_voice);
        // Paused one-shots outlive the clip change and still need the flag to stay held; without
        // them it would leave an idle source paused.
        if (m_oneShots.empty()) {
            m_paused = false;
        }
    }
    m_clip = std::move(clip);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on '{}': cannot play while the source or its object is inactive.",
                   gameObject().name());
        return;
    }
    // The old voice must go before unPause below, which then resumes the one-shots but not the
    // clip's earlier run.
    stopVoice(m_voice);
    m_clipPlaying = false;
    m_elapsed = 0;
    if (!m_clip) {
        return;
    }
    // Play continues paused one-shots, as it does in every engine players know.
    if (m_paused) {
        unPause();
    }
    m_clipPlaying = true;
    setUpdateAsleep(false);
    // update skips this frame's delta, which covers time before the clip began.
    m_startFrame = scene().time().frameCount();
    if (AudioSystem* a = audio()) {
        m_voice = a->play(m_clip, m_loop, audibleVolume());
    }
}

void AudioSource::pause() {
    // With nothing playing the call is ignored, so an idle source does not report itself paused.
    if (m_paused || (!m_clipPlaying && m_oneShots.empty())) {
        return;
    }
    m_paused = true;
    if (AudioSystem* a = audio()) {
        a->pause(m_voice);
        for (const OneShot& shot : m_oneShots) {
            a->pause(shot.voice);
        }
    }
}

void AudioSource::unPause() {
    if (!m_paused) {
        return;
    }
    m_paused = false;
    // update put itself to sleep during the pause and would not count on without this.
    setUpdateAsleep(false);
    if (AudioSystem* a = audio()) {
        a->resume(m_voice);
        for (const OneShot& shot : m_oneShots) {
            a->resume(shot.voice);
        }
    }
}

void AudioSource::stop() {
    stopVoice(m_voice);
    for (OneShot& shot : m_oneShots) {
        stopVoice(shot.voice);
    }
    m_oneShots.clear();
    m_clipPlaying = false;
    m_paused = false;
    m_elapsed = 0;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        logWarning("AudioSource on '{}': playOneShot was given no clip; nothing plays.", gameObject().name());
        return;
    }
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on '{}': cannot play a one-shot while the source or its object is inactive.",
                   gameObject().name());
        return;
    }
    // The flag holds the whole source, so a new one-shot also continues the clip and the older
    // one-shots; left set, it would keep update from timing the new one.
    if (m_paused) {
        unPause();
    }
    OneShot shot;
    shot.clip = std::move(clip);
    // There is no upper limit here: scale 2 on a source at 0.4 gives 0.8. A NaN scale becomes 0,
    // since std::max returns its first argument when the comparison fails.
    shot.volumeScale = std::max(0.0f, volumeScale);
    shot.startFrame = scene().time().frameCount();
    if (AudioSystem* a = audio()) {
        shot.voice = a->play(shot.clip, false, audibleVolume(shot.volumeScale));
    }
    // Stored even when no voice was started, because the list is what isPlaying and update go by.
    m_oneShots.push_back(std::move(shot));
    setUpdateAsleep(false);
}

bool AudioSource::isPlaying() const {
    return !m_paused && (m_clipPlaying || !m_oneShots.empty());
}

void AudioSource::setVolume(float volume) {
    // NaN would pass through std::clamp unchanged, so it is caught first; infinity becomes 0 as
    // well, not 1.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    applyVolume();
}

void AudioSource::setMute(bool mute) {
    m_mute = mute;
    applyVolume();
}

void AudioSource::applyVolume() {
    if (m_voice.channel < 0 && m_oneShots.empty()) {
        return; // nothing sounds yet; the next voice starts at the new volume
    }
    if (AudioSystem* a = audio()) {
        a->setVolume(m_voice, audibleVolume());
        for (const OneShot& shot : m_oneShots) {
            a->setVolume(shot.voice, audibleVolume(shot.volumeScale));
        }
    }
}

void AudioSource::update() {
    if (m_paused || (!m_clipPlaying && m_oneShots.empty())) {
        setUpdateAsleep(true); // nothing sounds: nothing to count down until it plays again
        return;
    }
    const int frame = scene().time().frameCount();
    const float dt = scene().time().unscaledDeltaTime();
    AudioSystem* a = audio();

    if (m_clipPlaying && frame != m_startFrame) {
        m_elapsed += dt;
        const float length = m_clip->length();
        if (m_elapsed >= length) {
            // A looping clip of zero length ends like any other, as fmod by 0 would turn m_elapsed
            // into NaN.
            if (m_loop && length > 0) {
                // Keeps the overshoot so the loop stays in time: at length 2, an elapsed 2.1
                // continues from 0.1.
                m_elapsed = std::fmod(m_elapsed, length);
                // The mixer voice ended if looping was switched on after the clip started.
                if (a && !a->active(m_voice)) {
                    m_voice = a->play(m_clip, true, audibleVolume());
                }
            } else {
                m_clipPlaying = false;
                m_elapsed = 0;
                // If looping was switched off after the start, the mixer voice still repeats
                // endlessly and has to be halted here.
                stopVoice(m_voice);
            }
        }
    }

    for (auto it = m_oneShots.begin(); it != m_oneShots.end();) {
        if (it->startFrame != frame) {
            it->elapsed += dt;
        }
        // The frame test is repeated so that a zero-length one-shot also lasts until the next
        // frame.
        if (it->startFrame != frame && it->elapsed >= it->clip->length()) {
            stopVoice(it->voice);
            it = m_oneShots.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
