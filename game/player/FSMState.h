#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

// The action state of the player and of every robot.
enum class StateStype : int { Idle = 0, Run = 1, Dun = 2, Shot = 3, Death = 4 };

const char* StateStypeName(StateStype state);

// The state holder of the player and the robots. Once dead, only revival (which sets the state
// directly) brings a fighter back: SetState refuses every change after Death.
class FSMState : public engine::Component {
public:
    StateStype mState = StateStype::Idle;
    StateStype lastStateType = StateStype::Idle;

    virtual void Idle() {}
    virtual void Run() {}
    virtual void Dun() {}
    virtual void Shot() {}
    virtual void Death() {}

    void SetState(StateStype t);

    // Turns to face `target` on the ground plane: over `seconds` (a rotation tween replacing any
    // running one), or at once when `seconds` is 0.
    void TurnToward(const engine::Vec3& target, float seconds);
};

} // namespace game
