/*
 * Gives the member name of a prop kind, empty for values outside the enumeration.
 */
#include "game/data/PropType.h"

namespace game {

std::string_view ToString(PropType type) {
    switch (type) {
    case PropType::Coin:
        return "Coin";
    }
    return {};
}

} // namespace game
