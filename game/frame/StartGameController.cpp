#include "game/frame/StartGameController.h"

#include "game/frame/GameApp.h"
#include "game/frame/Singleton.h"

namespace game {

// The game runs in one scene for its whole life, so there is no scene change for this object to
// outlive; the flag alone keeps start-up from running twice on this component.
void StartGameController::awake() {
    if (!m_IsInit) {
        m_IsInit = true;
        Singleton<GameApp>::GetSingleton().Starup();
    }
}

} // namespace game
