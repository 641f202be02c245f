#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded sound: its name (the file name without folder and extension), its length, and the WAV
// bytes the mixer plays. Clips are shared and immutable; the resource cache hands out one per file.
class AudioClip {
public:
    // Reads a WAV file's bytes. `where` names the source in the error (a resource path or a file).
    // Null, with an error naming the problem, when the bytes are not a WAV file SDL can decode.
    static std::shared_ptr<const AudioClip> fromWav(std::string name, std::vector<uint8_t> bytes,
                                                    std::string_view where);
    // The same for `size` bytes in a buffer of their own (the resource loader reads a file straight
    // into one, with no pass to clear it first).
    static std::shared_ptr<const AudioClip> fromWav(std::string name, std::unique_ptr<uint8_t[]> bytes,
                                                    size_t size, std::string_view where);

    const std::string& name() const { return m_name; }
    // Seconds of sound, from the sample count and the sample rate.
    float length() const { return m_length; }
    int frequency() const { return m_frequency; }
    int channels() const { return m_channels; }
    uint64_t sampleFrames() const { return m_sampleFrames; }
    std::span<const uint8_t> wavBytes() const { return {m_wav.get(), m_wavSize}; }

private:
    AudioClip() = default;
    // Fills in the rate, channels and frames of a file only SDL reads; false (reported) when it cannot.
    bool readThroughSdl(std::span<const uint8_t> bytes, std::string_view where);

    std::string m_name;
    float m_length = 0;
    int m_frequency = 0;
    int m_channels = 0;
    uint64_t m_sampleFrames = 0;
    std::unique_ptr<uint8_t[]> m_wav;
    size_t m_wavSize = 0;
};

} // namespace engine
