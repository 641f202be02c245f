#pragma once

#include <string_view>

namespace game {

// Kinds of items a reward grants; each kind's count is stored under the member name.
enum class PropType : int {
    Coin = 1,
};

std::string_view ToString(PropType type);

} // namespace game
