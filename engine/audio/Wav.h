#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A canonical PCM WAV file (RIFF, "fmt " chunk of 16 bytes, "data" chunk) of 16-bit little-endian
// samples, interleaved when there is more than one channel. Reading goes through SDL; this is the
// writer the sound generator and the tests share.
std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int sampleRate, int channels);

} // namespace engine
