#pragma once

#include "engine/scene/SceneSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip;

// The sound device of a scene, on SDL2_mixer. AudioSource components find it through
// scene().system<AudioSystem>(); without one, or when it is silent, sources keep their whole state
// (playing for a clip's length, paused, looping) and simply make no sound, so the game plays the same.
class AudioSystem : public SceneSystem {
public:
    // A sound the mixer is playing for a source. It stays safe after the mixer has handed its
    // channel to another sound: the token no longer matches and every call on it does nothing.
    struct Voice {
        int channel = -1;
        uint64_t token = 0;
    };

    // openDevice false (headless runs, tests) gives a silent system without touching the device.
    // When there is no device, or it cannot be opened, the system is silent and says why in
    // silentBecause() (the game tells the player in one line); the details go to the debug log.
    explicit AudioSystem(bool openDevice);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool audible() const { return m_open; }
    // Why a system asked to open the device is silent (empty when it is audible or was not asked).
    const std::string& silentBecause() const { return m_why; }

    // Starts the clip on a free channel. An empty voice when silent or the clip cannot be mixed.
    Voice play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume);
    void stop(Voice& voice);
    void pause(const Voice& voice);
    void resume(const Voice& voice);
    void setVolume(const Voice& voice, float volume);
    // True while the mixer still plays (or holds paused) this voice.
    bool active(const Voice& voice) const;

    void postLateUpdate(Scene&) override;

private:
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    int freeChannel();
    bool owns(const Voice& voice) const;
    void dropUnusedChunks();

    bool m_open = false;
    std::string m_why;
    std::vector<uint64_t> m_channelTokens;
    uint64_t m_nextToken = 1;
    std::unordered_map<const AudioClip*, CachedChunk> m_chunks;
    int m_framesSinceSweep = 0;
};

} // namespace engine
