/*
 * Switches a fighter's action state, calling the matching hook, and turns it on the ground plane.
 */
#include "game/player/FSMState.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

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
    // Both fields are updated before the hook runs, so it already sees the new state. Setting the
    // current state again reruns its hook and makes both fields equal.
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

void FSMState::TurnToward(const engine::Vec3& target, float seconds) {
    engine::Vec3 d = target - transform().position();
    d.y = 0;
    // A target straight above or below leaves no direction to face.
    if (glm::length(d) < 1e-4f) {
        return;
    }
    const engine::Quat look = engine::math::lookRotation(d);
    // Needed for the instant turn too, or an older tween would go on rotating the fighter.
    scene().tweens().kill(&gameObject());
    if (seconds <= 0) {
        transform().setRotation(look);
    } else {
        scene().tweens().rotateQuaternion(transform(), look, seconds);
    }
}

} // namespace game
