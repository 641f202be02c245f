/*
 * Builds immutable sound clips from the bytes of a WAV file. Both factories end in the one that
 * takes over a buffer: it rejects empty input, reads the format from a plain 16-bit header or else
 * through SDL, and then derives the length. The clip keeps the file's bytes as they came, not
 * decoded samples. Failures are logged and give null, so no half-filled clip gets out.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

#include <algorithm>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::fromWav(std::string name, std::vector<uint8_t> bytes,
                                                    std::string_view where) {
    // The buffer is left uninitialised because the copy overwrites every byte of it.
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    return fromWav(std::move(name), std::move(buffer), bytes.size(), where);
}

std::shared_ptr<const AudioClip> AudioClip::fromWav(std::string name, std::unique_ptr<uint8_t[]> buffer,
                                                    size_t size, std::string_view where) {
    // This view stays valid after the buffer is moved into the clip, as the move hands over the
    // pointer and leaves the bytes in place.
    const std::span<const uint8_t> bytes(buffer.get(), size);
    if (bytes.empty()) {
        logError("Audio: sound {} is an empty file; regenerate or replace it with a 16-bit WAV file.", where);
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::move(name);
    // The game's own sounds are plain 16-bit files whose header says everything; SDL, which reads
    // every kind of WAV file, is asked only about the others.
    if (const auto layout = readCanonicalWav16(bytes)) {
        clip->m_frequency = layout->sampleRate;
        clip->m_channels = layout->channels;
        clip->m_sampleFrames = layout->sampleFrames;
    } else if (!clip->readThroughSdl(bytes, where)) {
        return nullptr;
    }
    // Divided as double, then narrowed: 66150 frames at 44100 Hz give 1.5 seconds.
    clip->m_length = static_cast<float>(static_cast<double>(clip->m_sampleFrames) / clip->m_frequency);
    clip->m_wav = std::move(buffer);
    clip->m_wavSize = size;
    return clip;
}

bool AudioClip::readThroughSdl(std::span<const uint8_t> bytes, std::string_view where) {
    if (std::string why; !sdl::load(&why)) {
        logError("Audio: sound {} is not a plain 16-bit WAV file and {}; regenerate or replace it with a "
                 "16-bit WAV file.",
                 where, why);
        return false;
    }
    SDL_RWops* rw = sdl::SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* samples = nullptr;
    Uint32 sampleBytes = 0;
    // The argument 1 makes SDL close `rw` itself, on failure too, so it is not closed here.
    if (!rw || !sdl::SDL_LoadWAV_RW(rw, 1, &wav, &samples, &sampleBytes)) {
        logError("Audio: sound {} is not a readable WAV file ({}); regenerate or replace it with a 16-bit "
                 "WAV file.",
                 where, sdl::SDL_GetError());
        return false;
    }
    // Only the format and the byte count are needed, so the samples SDL allocated are released at
    // once.
    sdl::SDL_FreeWAV(samples);
    // A frame is one sample for each channel: 16-bit stereo takes 16 / 8 * 2 = 4 bytes, so 176400
    // bytes make 44100 frames.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    // Both values are divisors later, the frame size below and the rate in fromWav, so zero must
    // stop here.
    if (wav.freq <= 0 || frameBytes <= 0) {
        logError("Audio: sound {} declares no sample rate or no channels; regenerate or replace the file.",
                 where);
        return false;
    }
    m_frequency = wav.freq;
    m_channels = wav.channels;
    // Integer division drops an incomplete frame at the end of the data.
    m_sampleFrames = sampleBytes / static_cast<Uint32>(frameBytes);
    return true;
}

} // namespace engine
