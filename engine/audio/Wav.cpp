#include "engine/audio/Wav.h"

#include <stdexcept>

namespace engine {

namespace {
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0 || channels > 8 ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(
            "encodeWav16: needs a positive sample rate, 1 to 8 channels and whole frames");
    }
    const uint64_t dataBytes = samples.size() * 2;
    if (dataBytes > 0xFFFFFFFFull - 36) {
        throw std::invalid_argument("encodeWav16: more sound than a WAV file can hold");
    }
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, static_cast<uint32_t>(36 + dataBytes));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate * channels * 2)); // bytes per second
    put16(out, static_cast<uint16_t>(channels * 2));              // bytes per frame
    put16(out, 16);
    putTag(out, "data");
    put32(out, static_cast<uint32_t>(dataBytes));
    for (int16_t s : samples) {
        put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

} // namespace engine
