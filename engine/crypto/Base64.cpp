/*
 * Converts between bytes and Base64 text with nettle's routines. Encoding fills a string sized
 * beforehand; decoding checks the length first, then lets nettle judge the characters and the
 * ending, and reports the first failure through `why`.
 */
#include "engine/crypto/Base64.h"

#include <nettle/base64.h>

namespace engine {

std::string base64Encode(std::span<const uint8_t> bytes) {
    // The raw length includes the padding: 4 bytes give 8 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

std::string base64Encode(std::string_view bytes) {
    return base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, std::string* why) {
    const auto fail = [why](const char* reason) -> std::optional<std::vector<uint8_t>> {
        if (why) {
            *why = reason;
        }
        return std::nullopt;
    };
    // The decoder does not insist on the final "=" padding; the standard form does.
    size_t significant = 0;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            ++significant;
        }
    }
    // "QQ==" passes with four characters, while "QQ" is turned away here. Empty text passes and
    // decodes to no bytes.
    if (significant % 4 != 0) {
        return fail("the length is not a multiple of four characters");
    }
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // Sized for the worst case, counting white space and padding too; the resize below cuts it to
    // the bytes really written.
    std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()));
    size_t length = 0;
    if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data())) {
        return fail("a character outside the Base64 alphabet or a misplaced \"=\"");
    }
    if (!base64_decode_final(&ctx)) {
        return fail("the text ends in the middle of a group");
    }
    out.resize(length);
    return out;
}

} // namespace engine
