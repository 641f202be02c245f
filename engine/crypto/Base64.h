#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard Base64 (RFC 4648 alphabet with "+" and "/", padded with "=").
std::string base64Encode(std::span<const uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Decodes standard Base64; white space is skipped. Returns nothing for text that is not Base64
// (a foreign character, a missing or misplaced "=", a dangling partial group), with the reason in
// `why` when given.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, std::string* why = nullptr);

} // namespace engine
