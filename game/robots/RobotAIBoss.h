#pragma once

#include "game/robots/RobotBase.h"

namespace game {

// The boss's mood.
enum class AIRobotState : int32_t {
    shoot = 0, // standing and firing
    dun = 1,   // ducked to dodge
    run = 2,   // never entered
    crazy = 3, // enraged for good
};

// The boss: stands and fires a steady stream, ducks from the player's head shots about to reach it
// (after a roll, with cooldowns), and once the player comes close or its cover is gone with nowhere
// to go it stays up and fires until it dies.
class RobotAIBoss : public RobotBase {
public:
    AIRobotState mAIState = AIRobotState::dun;
    bool playerArriveNav = false;
    bool hitState = true;     // may dodge at all
    bool hitTime = true;      // the next threatening bullet is rolled for
    engine::RoutineHandle c2; // the dodge cooldown
    engine::RoutineHandle c;  // the fire loop

    void PlayerArriveNav() override { playerArriveNav = true; }
    void StartGame() override;
    void ResetGame() override { RobotBase::ResetGame(); }
    void EnvironmentDestroy(int id) override;
    void OnUpdate() override;
    void DesBloodBlock() override;
    void Shot() override;
    void Dun() override;
    void Run() override;
    void Death() override;

    void CheckState();
    void SetCrazyShot();
    void DelayShotTime(float time);
    void ShotToPlayer();
    virtual void RoobtShooting();

    // Whether one of the player's bullets is a head shot about to reach the boss.
    bool IsThreatening(const BulletBase& bullet) const;

private:
    engine::Routine fireLoop();
    engine::Routine cooldown(float time);
    engine::Vec3 headPosition() const;
};

} // namespace game
