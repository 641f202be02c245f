#pragma once

#include "game/robots/RobotBase.h"

namespace game {

// The shield bearer: walks behind its shield toward the player while its line of fire is blocked,
// and stands to fire once a second while it is clear. Hits push it back while it walks.
class RobotDun : public RobotBase {
public:
    static constexpr float kShieldWalkSpeed = 1.0f; // it walks to its point behind its shield

    engine::RoutineHandle c; // the fire loop
    bool firing = false;     // the fire loop runs

    void SetStartPosition() override;
    void StartGame() override;
    void OnUpdate() override;
    void DesBlood(const BulletData& data, bool hit) override;
    engine::Vec3 SetDestination() override;
    const char* RunAnimation() const override { return "dunwalk"; }
    const char* ShotAnimation() const override { return "dunpaiwalksheji"; }
    void Death() override;
    void PlayerArriveBuff() override {}
    bool PlaysHitReaction() const override { return false; }

    // Whether a ray from the shield's firing port finds the player first.
    bool LineOfFireClear() const;
    void FireOnce();

private:
    engine::Routine fireLoop();
    void stopFiring();
};

} // namespace game
