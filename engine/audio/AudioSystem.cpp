/*
 * Opens the process's one mixer and plays clips as voices on its channels. play finds or decodes
 * the clip's chunk, takes an idle channel and stamps it with a new token; later calls compare that
 * token before they touch the channel. Decoded chunks are cached by clip address beside a weak
 * reference, and postLateUpdate regularly drops those whose clip is gone. If any step of opening
 * fails, m_open stays false, play returns empty voices and the other voice calls leave the mixer
 * alone.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
constexpr int kFrequency = 44100;
// Sample frames per mixer buffer: 1024 at 44100 Hz is about 23 ms of sound.
constexpr int kChunkSize = 1024;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
// About ten seconds at 60 frames a second.
constexpr int kSweepEveryFrames = 600;

// The mixer is one per process; a second system while one holds it stays silent.
bool g_deviceTaken = false;

// Whether a sound server or a sound card is there to open (or a driver was chosen by hand).
bool soundDeviceLikely() {
#if defined(__linux__)
    namespace fs = std::filesystem;
    for (const char* name : {"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as not set.
        if (v && *v) {
            return true;
        }
    }
    // With an error code the filesystem calls do not throw: a path that cannot be checked counts
    // as absent, and a directory that cannot be opened yields an empty loop.
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (fs::exists(fs::path(run) / socket, ec)) {
                return true;
            }
        }
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        // A prefix test: pcmC0D0p counts as a sound card's stream, while entries such as timer or
        // seq do not.
        if (entry.path().filename().string().rfind("pcm", 0) == 0) {
            return true;
        }
    }
    return false;
#else
    return true;
#endif
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

AudioSystem::AudioSystem(bool openDevice) {
    if (!openDevice) {
        logDebug(
            "Audio: running without a sound device (headless); sounds keep their timing but are silent.");
        return;
    }
    if (g_deviceTaken) {
        logDebug("Audio: the sound device is already in use by another scene; this one is silent.");
        return;
    }
    if (!soundDeviceLikely()) {
        // Probing would only have the sound libraries print their errors on the terminal.
        m_why = "no sound device or sound server was found";
        logDebug("Audio: {}; the game runs on without sound.", m_why);
        return;
    }
    // Comes before the first SDL call, since the functions used below belong to the libraries it
    // loads.
    if (!sdl::loadMixer(&m_why)) {
        logWarning("Audio: {}; the game runs on without sound.", m_why);
        return;
    }
    if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_why = sdl::SDL_GetError();
        logDebug("Audio: no sound device ({}); the game runs on without sound. Check the system's audio "
                 "output or set SDL_AUDIODRIVER.",
                 m_why);
        return;
    }
    if (sdl::Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) != 0) {
        m_why = sdl::SDL_GetError();
        logDebug("Audio: the sound device did not open ({}); the game runs on without sound. Check the "
                 "system's audio output or set SDL_AUDIODRIVER.",
                 m_why);
        // The destructor returns early while m_open is false, so the subsystem started above has
        // to be released here.
        sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // One token per channel the mixer really allocated. 0 marks a channel without an owner; tokens
    // given to voices start at 1.
    m_channelTokens.assign(static_cast<size_t>(sdl::Mix_AllocateChannels(kInitialChannels)), 0);
    m_open = true;
    g_deviceTaken = true;
}

AudioSystem::~AudioSystem() {
    if (!m_open) {
        return;
    }
    // Order matters: channels read from the chunks' memory, so all are halted (-1) before any
    // chunk is freed, and the chunks go before the mixer closes. The flag is cleared last, when
    // another system can open the device.
    sdl::Mix_HaltChannel(-1);
    for (auto& [key, cached] : m_chunks) {
        sdl::Mix_FreeChunk(cached.chunk);
    }
    m_chunks.clear();
    sdl::Mix_CloseAudio();
    sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
}

// The address finds the entry and the weak reference tells whether it still means the same clip.
// On a miss the WAV bytes are decoded once and later plays share the chunk.
Mix_Chunk* AudioSystem::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = m_chunks.find(clip.get()); it != m_chunks.end()) {
        if (!it->second.clip.expired()) {
            return it->second.chunk;
        }
        // The address was reused by a newer clip: the old chunk belongs to a clip that is gone.
        sdl::Mix_FreeChunk(it->second.chunk);
        m_chunks.erase(it);
    }
    const auto& bytes = clip->wavBytes();
    // The final 1 makes the mixer close the memory stream itself, also when loading fails.
    Mix_Chunk* chunk =
        sdl::Mix_LoadWAV_RW(sdl::SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        logError("Audio: the mixer cannot play sound '{}' ({}); it stays silent. Regenerate the sound as a "
                 "16-bit WAV file.",
                 clip->name(), sdl::SDL_GetError());
        return nullptr;
    }
    // The entry holds the clip weakly, so the cache does not keep a clip alive that nobody uses
    // any more.
    m_chunks[clip.get()] = CachedChunk{clip, chunk};
    return chunk;
}

// Takes the first idle channel; a paused one counts as playing and keeps its place. When all are
// busy the number doubles, from 32 to 64, 128 and at last 256, after which -1 is returned.
int AudioSystem::freeChannel() {
    const int count = static_cast<int>(m_channelTokens.size());
    for (int i = 0; i < count; ++i) {
        if (!sdl::Mix_Playing(i)) {
            return i;
        }
    }
    if (count >= kMaxChannels) {
        return -1;
    }
    const int grown = sdl::Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    m_channelTokens.resize(static_cast<size_t>(grown), 0);
    // The old count is the index of the first added channel; if the mixer added none, there is
    // nothing to hand out.
    return grown > count ? count : -1;
}

AudioSystem::Voice AudioSystem::play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    if (!m_open || !clip) {
        return {};
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) {
        return {};
    }
    const int channel = freeChannel();
    if (channel < 0) {
        logWarning("Audio: all {} mixer channels are busy; sound '{}' is skipped.", kMaxChannels,
                   clip->name());
        return {};
    }
    // A channel keeps the level of its last sound, so the volume is set before the new one starts.
    sdl::Mix_Volume(channel, mixerVolume(volume));
    if (sdl::Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logWarning("Audio: sound '{}' did not start ({}).", clip->name(), sdl::SDL_GetError());
        return {};
    }
    // Overwriting the token disowns the channel's former voice. If voice {3, 7} has ended and a
    // new sound gets {3, 8}, a late stop on the first no longer matches and leaves the new sound
    // alone.
    const uint64_t token = m_nextToken++;
    m_channelTokens[static_cast<size_t>(channel)] = token;
    return Voice{channel, token};
}

bool AudioSystem::owns(const Voice& voice) const {
    return m_open && voice.channel >= 0 && static_cast<size_t>(voice.channel) < m_channelTokens.size() &&
           m_channelTokens[static_cast<size_t>(voice.channel)] == voice.token;
}

void AudioSystem::stop(Voice& voice) {
    if (owns(voice)) {
        sdl::Mix_HaltChannel(voice.channel);
        // Other copies of this voice stop matching too, not just the one reset below.
        m_channelTokens[static_cast<size_t>(voice.channel)] = 0;
    }
    voice = {};
}

void AudioSystem::pause(const Voice& voice) {
    if (owns(voice)) {
        sdl::Mix_Pause(voice.channel);
    }
}

void AudioSystem::resume(const Voice& voice) {
    if (owns(voice)) {
        sdl::Mix_Resume(voice.channel);
    }
}

void AudioSystem::setVolume(const Voice& voice, float volume) {
    if (owns(voice)) {
        sdl::Mix_Volume(voice.channel, mixerVolume(volume));
    }
}

bool AudioSystem::active(const Voice& voice) const {
    return owns(voice) && sdl::Mix_Playing(voice.channel) != 0;
}

void AudioSystem::postLateUpdate(Scene&) {
    if (m_open && ++m_framesSinceSweep >= kSweepEveryFrames) {
        m_framesSinceSweep = 0;
        dropUnusedChunks();
    }
}

void AudioSystem::dropUnusedChunks() {
    for (auto it = m_chunks.begin(); it != m_chunks.end();) {
        if (it->second.clip.expired()) {
            // A chunk may still sound on a channel after its last source let go; halt those first.
            for (size_t ch = 0; ch < m_channelTokens.size(); ++ch) {
                // The mixer remembers a channel's last chunk even after it has ended, so idle
                // channels that held this one lose their token as well.
                if (sdl::Mix_GetChunk(static_cast<int>(ch)) == it->second.chunk) {
                    sdl::Mix_HaltChannel(static_cast<int>(ch));
                    m_channelTokens[ch] = 0;
                }
            }
            sdl::Mix_FreeChunk(it->second.chunk);
            it = m_chunks.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
