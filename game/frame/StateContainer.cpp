/*
 * Switches the current state by name, looking it up in the registry the container inherits.
 */
#include "game/frame/StateContainer.h"

namespace game {

void StateContainer::ActiveState(std::string_view stateName) {
    State* next = GetByKey(stateName);
    // Returning before any callback means an unknown name triggers neither OnEnter nor OnExit.
    if (!next) {
        return;
    }
    next->OnEnter();
    if (m_currentState) {
        m_currentState->OnExit();
    }
    m_currentState = next;
}

} // namespace game
