#pragma once

#include "game/robots/RobotBase.h"

namespace game {

// The shield bearer: walks behind its shield toward the player while its line of fire is blocked,
// and stands to fire once a second while it is clear. Hits push it back while it walks. A walk that
// gets no closer (the ground between it and the player is cut off by props) ends where it is: it
// stands and fires into the cover in its way, instead of walking on the spot for ever.
class RobotDun : public RobotBase {
public:
    static constexpr float kShieldWalkSpeed = 1.0f; // it walks to its point behind its shield
    // A walk that moves it less than kStallDistance in kStallSeconds of game time has stalled.
    static constexpr float kStallSeconds = 3.0f;
    static constexpr float kStallDistance = 0.3f;
    // Nearer the player than this (on the ground) it walks no further: it would stand in the player.
    static constexpr float kCloseDistance = 2.0f;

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
    void startFiring();
    // Whether the walk toward the player has stopped getting anywhere.
    bool WalkStalled();

    engine::Vec3 m_walkFrom{0};
    float m_walkSince = -1; // game time the current stretch of walking began; < 0 when not walking
    bool m_stalled = false;
};

} // namespace game
