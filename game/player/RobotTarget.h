#pragma once

#include "engine/core/Object.h"
#include "game/player/FSMState.h"

namespace engine {
class GameObject;
}

namespace game {

// A robot as the player sees it: what the player's aim and gun read of the robot they fire at.
// Every robot is one (RobotBase derives from it), so the player needs none of the robots' own code;
// the messages that name the robot aimed at (CC_CURRENT_ROBOT, CC_CHNAGE_ROBOT) carry a RobotTarget*.
class RobotTarget : public FSMState {
public:
    int robotID = 0;
    engine::Ref<engine::GameObject> head;
};

// The spawner's answer to "which robot should the player aim at?".
struct RoobtClassModel {
    bool isFinish = true; // no robot of the group was a candidate at all
    engine::Ref<RobotTarget> obj;
};

// Who answers it: the robot spawner (AIManager), which stores itself in `current` when it wakes and
// clears it when it is destroyed.
class IRobotAim {
public:
    static inline IRobotAim* current = nullptr;

    virtual ~IRobotAim() = default;
    virtual RoobtClassModel GetRoobt() const = 0;
};

} // namespace game
