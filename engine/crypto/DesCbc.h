#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct des_ctx;

namespace engine {

// DES in cipher-block-chaining mode with PKCS #7 padding, on nettle. The key and the
// initialisation vector are 8 bytes each; every message starts from the same vector.
class DesCbc {
public:
    static constexpr size_t kBlockSize = 8;
    using Block = std::array<uint8_t, kBlockSize>;

    // Throws std::invalid_argument for a key or vector that is not 8 bytes, or for a weak DES key.
    DesCbc(std::span<const uint8_t> key, std::span<const uint8_t> iv);
    // The key and vector given as texts of 8 bytes each (their UTF-8 bytes).
    static DesCbc fromText(std::string_view key, std::string_view iv);

    // Pads and enciphers; the result is a whole number of blocks, at least one.
    std::vector<uint8_t> encrypt(std::span<const uint8_t> plain) const;
    std::vector<uint8_t> encrypt(std::string_view plain) const;
    // Deciphers and strips the padding. Returns nothing when the length is not a whole, non-zero
    // number of blocks or the padding is not valid (wrong key, edited or cut cipher text), with the
    // reason in `why` when given.
    std::optional<std::vector<uint8_t>> decrypt(std::span<const uint8_t> cipher,
                                                std::string* why = nullptr) const;

private:
    std::shared_ptr<const des_ctx> m_key; // immutable once set up, so copies share it
    Block m_iv{};
};

} // namespace engine
