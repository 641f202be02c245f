/*
 * Enciphers and deciphers whole messages with DES in CBC mode. The constructor checks and expands
 * the key once; encrypt and decrypt then only read it, each working on its own buffer and its own
 * copy of the vector. Wrong arguments to the constructor throw, whereas cipher text that cannot be
 * deciphered gives an empty optional.
 */
#include "engine/crypto/DesCbc.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>

namespace engine {

namespace {

// Gives des_encrypt the untyped context parameter that nettle's CBC functions call through.
void encryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void decryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

} // namespace

DesCbc::DesCbc(std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != DES_KEY_SIZE) {
        throw std::invalid_argument("a DES key is 8 bytes, this one has " + std::to_string(key.size()));
    }
    if (iv.size() != kBlockSize) {
        throw std::invalid_argument("a DES initialisation vector is 8 bytes, this one has " +
                                    std::to_string(iv.size()));
    }
    auto ctx = std::make_shared<des_ctx>();
    // nettle returns 0 for a weak key. The context becomes the member only after this check.
    if (!des_set_key(ctx.get(), key.data())) {
        throw std::invalid_argument("the DES key is a weak key; choose another");
    }
    m_key = std::move(ctx);
    std::memcpy(m_iv.data(), iv.data(), kBlockSize);
}

DesCbc DesCbc::fromText(std::string_view key, std::string_view iv) {
    return DesCbc(std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()),
                  std::span(reinterpret_cast<const uint8_t*>(iv.data()), iv.size()));
}

std::vector<uint8_t> DesCbc::encrypt(std::span<const uint8_t> plain) const {
    // Always 1 to 8, never 0: 5 bytes get three bytes of value 3, and 8 bytes get a whole extra
    // block of eights. That way the last byte always tells decrypt how much to remove.
    const size_t pad = kBlockSize - plain.size() % kBlockSize;
    std::vector<uint8_t> buffer(plain.begin(), plain.end());
    buffer.insert(buffer.end(), pad, static_cast<uint8_t>(pad));
    // The CBC call overwrites the vector it is given as it chains, so it gets a copy and m_iv
    // stays the start for every message.
    Block iv = m_iv;
    cbc_encrypt(m_key.get(), encryptBlocks, kBlockSize, iv.data(), buffer.size(), buffer.data(),
                buffer.data());
    return buffer;
}

std::vector<uint8_t> DesCbc::encrypt(std::string_view plain) const {
    return encrypt(std::span(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
}

std::optional<std::vector<uint8_t>> DesCbc::decrypt(std::span<const uint8_t> cipher, std::string* why) const {
    const auto fail = [why](const char* reason) -> std::optional<std::vector<uint8_t>> {
        if (why) {
            *why = reason;
        }
        return std::nullopt;
    };
    // encrypt yields at least one block, so empty input is refused too; reading the last byte
    // below depends on that.
    if (cipher.empty() || cipher.size() % kBlockSize != 0) {
        return fail("the cipher text is not a whole number of 8-byte blocks");
    }
    std::vector<uint8_t> buffer(cipher.size());
    Block iv = m_iv;
    cbc_decrypt(m_key.get(), decryptBlocks, kBlockSize, iv.data(), cipher.size(), buffer.data(),
                cipher.data());
    const uint8_t pad = buffer.back();
    // The range check also keeps the subtraction below from wrapping, as the buffer holds at least
    // 8 bytes.
    if (pad == 0 || pad > kBlockSize) {
        return fail("the padding is not valid (wrong key or damaged cipher text)");
    }
    for (size_t i = buffer.size() - pad; i < buffer.size(); ++i) {
        if (buffer[i] != pad) {
            return fail("the padding is not valid (wrong key or damaged cipher text)");
        }
    }
    // A message that was all padding leaves an empty vector, which is still a success.
    buffer.resize(buffer.size() - pad);
    return buffer;
}

} // namespace engine
