#include "game/player/FSMState.h"

namespace game {

const char* StateStypeName(StateStype state) {
    switch (state) {
    case StateStype::Idle:
        return "Idle";
    case StateStype::Run:
        return "Run";
    case StateStype::Dun:
        return "Dun";
    case StateStype::Shot:
        return "Shot";
    case StateStype::Death:
        return "Death";
    }
    return "?";
}

void FSMState::SetState(StateStype t) {
    if (mState == StateStype::Death) {
        return;
    }
    lastStateType = mState;
    mState = t;
    switch (t) {
    case StateStype::Idle:
        Idle();
        break;
    case StateStype::Run:
        Run();
        break;
    case StateStype::Dun:
        Dun();
        break;
    case StateStype::Shot:
        Shot();
        break;
    case StateStype::Death:
        Death();
        break;
    }
}

} // namespace game
