#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;

// Plays clips on its object. The source keeps its own clock of real (unscaled) time, so it reports
// playing for exactly the clip's length whether or not a sound device is open, and sounds run on
// while the game is paused by the time scale. The mixer follows the source, never the other way.
//
// Template settings: { "type": "AudioSource", "clip": "Sound/bgm_battle", "loop": true,
//                      "volume": 0.8, "mute": false, "playOnAwake": true }
class AudioSource : public Component {
public:
    void configure(const nlohmann::json& settings) override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    // A new clip stops whatever the source was playing; null leaves it without a clip.
    void setClip(std::shared_ptr<const AudioClip> clip);

    // Starts the clip from its beginning (again, if it was playing or paused). Without a clip, or on
    // an inactive source, nothing plays.
    void play();
    // Holds the clip and every one-shot where they are; unPause continues them. Paused is not playing.
    void pause();
    void unPause();
    // Stops the clip and every one-shot and rewinds to the start.
    void stop();
    // Plays a clip over whatever the source plays, at volume × volumeScale, once; the source's clip
    // and state are untouched. Stop and pause apply to one-shots too.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // True while the clip plays (a looping clip until stopped) or a one-shot still sounds.
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    // Seconds into the clip.
    float time() const { return m_clipPlaying ? m_elapsed : 0.0f; }

    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    // 0..1; values outside are clamped.
    float volume() const { return m_volume; }
    void setVolume(float volume);
    // Muted sources go on playing (and reporting so) in silence.
    bool mute() const { return m_mute; }
    void setMute(bool mute);
    bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool play) { m_playOnAwake = play; }

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1;
        float elapsed = 0;
        int startFrame = 0;
        AudioSystem::Voice voice;
    };

    AudioSystem* audio() const;
    float audibleVolume(float scale = 1.0f) const;
    void applyVolume();
    void stopVoice(AudioSystem::Voice& voice);

    std::shared_ptr<const AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1;
    bool m_mute = false;
    bool m_playOnAwake = false;

    bool m_clipPlaying = false;
    bool m_paused = false;
    float m_elapsed = 0;
    int m_startFrame = 0;
    AudioSystem::Voice m_voice;
    std::vector<OneShot> m_oneShots;
};

} // namespace engine
