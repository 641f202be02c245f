/*
 * Writes 16-bit PCM WAV files with a fixed 44-byte header and recognises files laid out in just
 * that way. Numbers are built and read byte by byte with shifts, so the processor's byte order
 * plays no part. The reader looks at fixed offsets instead of searching for chunks and answers
 * nullopt to any mismatch, while the writer throws on input it cannot represent.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The array type accepts only four-letter literals; the fifth element is the terminating zero and
// is not written.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

// Does not check the range: the caller must make sure that at + 3 lies inside the data.
uint32_t get32(std::span<const uint8_t> in, size_t at) {
    return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
           static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}
uint16_t get16(std::span<const uint8_t> in, size_t at) {
    return static_cast<uint16_t>(in[at] | in[at + 1] << 8);
}
bool isTag(std::span<const uint8_t> in, size_t at, const char (&tag)[5]) {
    return std::equal(tag, tag + 4, in.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr size_t kHeaderBytes = 44;
} // namespace

std::optional<Wav16Layout> readCanonicalWav16(std::span<const uint8_t> bytes) {
    // The size test has to come first, because the reads after it go up to byte 43. It also turns
    // away a header without samples. The RIFF size leaves out the first 8 bytes of the file.
    if (bytes.size() <= kHeaderBytes || !isTag(bytes, 0, "RIFF") || get32(bytes, 4) != bytes.size() - 8 ||
        !isTag(bytes, 8, "WAVE") || !isTag(bytes, 12, "fmt ") || get32(bytes, 16) != 16 ||
        get16(bytes, 20) != 1 || get16(bytes, 34) != 16 || !isTag(bytes, 36, "data") ||
        get32(bytes, 40) != bytes.size() - kHeaderBytes) {
        return std::nullopt;
    }
    const int channels = get16(bytes, 22);
    const uint32_t rate = get32(bytes, 24);
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    const size_t dataBytes = bytes.size() - kHeaderBytes;
    // Zero channels must be refused before the remainder is taken, as frameBytes would be 0. The
    // rate limit keeps the value within an int.
    if (channels < 1 || channels > 8 || rate == 0 || rate > 0x7FFFFFFFu || get16(bytes, 32) != frameBytes ||
        dataBytes % frameBytes != 0) {
        return std::nullopt;
    }
    // A stereo file of 1044 bytes has 1000 bytes of samples at 4 per frame, so 250 frames.
    return Wav16Layout{static_cast<int>(rate), channels, dataBytes / frameBytes};
}

std::vector<uint8_t> encodeWav16(std::span<const int16_t> samples, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0 || channels > 8 ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        throw std::invalid_argument(
            "encodeWav16: needs a positive sample rate, 1 to 8 channels and whole frames");
    }
    const uint64_t dataBytes = samples.size() * 2;
    // The RIFF size field holds 36 more than the sample bytes and must still fit in 32 bits.
    if (dataBytes > 0xFFFFFFFFull - 36) {
        throw std::invalid_argument("encodeWav16: more sound than a WAV file can hold");
    }
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // 36 is what remains of the header after its first 8 bytes: 100 mono samples make 200 data
    // bytes, 236 here and a file of 244.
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
        // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
        put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

} // namespace engine
