#pragma once

#include "game/robots/RobotBase.h"

namespace engine {
class LineRenderer;
}

namespace game {

// The sniper's firing cycle.
enum class ShootState : int32_t {
    Aim = 0,           // the line rests on a target; count down
    Scanning = 1,      // the line sweeps and seeks the player
    Shooting = 2,      // fire now
    BulletFlyTime = 3, // give the shot time to land
    Over = 4,          // show the line again and go back to scanning
};

// The laser sniper: sweeps a visible aiming line over the player and fires one heavy shot once the
// line has rested on the player (or on a movable prop in the way) for a moment.
class RobotLaser : public RobotBase {
public:
    static constexpr float READLY_AIM_Time_MIN = 0.8f;
    static constexpr float READLY_AIM_Time_MAX = 1.2f;
    static constexpr float RESTART_AIM = 1.0f;

    engine::LineRenderer* mMiaoZhunXian = nullptr;
    engine::Vec3 mLinerStartPos{0};
    engine::Vec3 mLinerEndPos{0};
    bool playerArriveNav = false;
    float mFoundTime = 0;
    float mAimTime = 0;
    float mBulletFlyTime = 0;
    ShootState mShootState = ShootState::Scanning;

    void Init(const Robot_role& role) override;
    void StartGame() override;
    void OnUpdate() override;
    void PlayerArriveNav() override { playerArriveNav = true; }
    void Death() override;

    virtual void ShootBullet();

    // The damage of the heavy shot on `level` against a player of `maxHp`.
    static int ShotPower(int level, int maxHp);

private:
    void firingCycle();
    void scan();
    void showLine(bool show);
};

} // namespace game
