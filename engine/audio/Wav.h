#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A canonical PCM WAV file (RIFF, "fmt " chunk of 16 bytes, "data" chunk) of 16-bit little-endian
// samples, interleaved when there is more than one channel. This is the writer the sound generator
// and the tests share.
std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int sampleRate, int channels);

// What a file laid out exactly as encodeWav16 writes it holds: 1 to 8 channels, a positive rate, at
// least one whole frame, no other chunk and nothing after the samples. Nothing for any other file
// (other formats, extra chunks, sizes that disagree), which a full WAV reader must judge.
struct Wav16Layout {
    int sampleRate = 0;
    int channels = 0;
    uint64_t sampleFrames = 0;
};
std::optional<Wav16Layout> readCanonicalWav16(std::span<const uint8_t> bytes);

} // namespace engine
