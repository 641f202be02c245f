#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// The test name of a parameterised case from its description in words, so that a failure reads as
// the case: "beyond the floor's end" -> "BeyondTheFloorsEnd". Letters and digits only, each word
// starting with a capital.
inline std::string caseName(std::string_view words) {
    std::string out;
    bool wordStart = true;
    for (char c : words) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            out += wordStart ? static_cast<char>(std::toupper(u)) : c;
            wordStart = false;
        } else if (c != '\'') {
            wordStart = true;
        }
    }
    return out.empty() ? "Case" : out;
}

} // namespace testing_support
