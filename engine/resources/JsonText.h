#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace engine {

// Reads JSON text into the same tree as nlohmann::json::parse(text, nullptr, false) does: the same
// members, the same kind of every number (whole numbers stay whole, signed or not) and the same bits
// of every fraction; a discarded value when the text is not JSON. Plain text (the game's templates:
// indented objects, lists, numbers, strings without \u escapes) is read in one pass straight from the
// buffer; anything else is left to the library whole, so its verdict and its tree stand.
nlohmann::json parseJsonText(std::string_view text);

} // namespace engine
