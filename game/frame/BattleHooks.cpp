/*
 * Holds the program's single set of hooks, created with every hook unset on first use.
 */
#include "game/frame/BattleHooks.h"

namespace game {

BattleHooks& battleHooks() {
    static BattleHooks hooks;
    return hooks;
}

} // namespace game
