#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::fromWav(std::string name, std::vector<uint8_t> bytes,
                                                    std::string_view where) {
    if (bytes.empty()) {
        logError("Audio: sound {} is an empty file; regenerate or replace it with a 16-bit WAV file.", where);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 sampleBytes = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &samples, &sampleBytes)) {
        logError("Audio: sound {} is not a readable WAV file ({}); regenerate or replace it with a 16-bit "
                 "WAV file.",
                 where, SDL_GetError());
        return nullptr;
    }
    SDL_FreeWAV(samples);
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (wav.freq <= 0 || frameBytes <= 0) {
        logError("Audio: sound {} declares no sample rate or no channels; regenerate or replace the file.",
                 where);
        return nullptr;
    }
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_frequency = wav.freq;
    clip->m_channels = wav.channels;
    clip->m_sampleFrames = sampleBytes / static_cast<Uint32>(frameBytes);
    clip->m_length = static_cast<float>(static_cast<double>(clip->m_sampleFrames) / wav.freq);
    clip->m_wav = std::move(bytes);
    return clip;
}

} // namespace engine
