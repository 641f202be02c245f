#pragma once

#include "game/robots/Robot1.h"

namespace game {

// The riflemen beside the reference one. Each keeps the rifleman's cycle (cover, burst, settle) and
// changes what its description says.

// Rounds that reverse the player's controls.
class RobotReverse : public Robot1 {
protected:
    BulletStyle ShotStyle() const override { return BulletStyle::Reverse; }
};

// Fading rounds aimed at the player's body at the gun's height, slower bursts on every level.
class RoboFadeOut : public Robot1 {
protected:
    RobotShot NextShot() override;
    float WaitAfterShot() const override;
};

// May throw a smoke canister after a burst; a hit does not interrupt the throw.
class RobotSmoke : public Robot1 {
public:
    bool yanwudanAnimation = false;

    // The canister's launch velocity from `from` towards `target` (aimed to land short of it).
    static engine::Vec3 ThrowVelocity(const engine::Vec3& from, const engine::Vec3& target);

protected:
    engine::Routine EndOfBurst() override;
    bool PlaysHitReaction() const override { return !yanwudanAnimation; }

private:
    void throwSmoke();
};

// The trooper: another rig, a bigger marker, and it may duck even while in cover.
class NewRobot1 : public Robot1 {
public:
    const char* HeadBonePath() const override;
    const char* MuzzleBonePath() const override;
    engine::Vec3 MarkerPosition() const override { return {0, 4, 0}; }
    float MarkerScale() const override { return 1.4f; }

protected:
    bool DodgesInCover() const override { return true; }
};

// Long quick bursts of fast rounds; pops up when the player starts firing.
class RobotQuick : public Robot1 {
public:
    void PlayerShootting() override { PopUpOnTrigger(); }

protected:
    int BurstSize() const override;
    float WaitAfterShot() const override;
    RobotShot NextShot() override;
    void AdjustBullet(BulletBase& bullet) override;
    bool PlaysShotSound() const override { return false; }
    const char* DodgeLog() const override { return "机器人6躲避"; }
};

// Short slow bursts; the first group of the first level meets a tougher one.
class RobotSlow : public Robot1 {
public:
    void StartGame() override;
    void PlayerShootting() override { PopUpOnTrigger(); }

protected:
    int BurstSize() const override;
    float WaitAfterShot() const override;
    RobotShot NextShot() override;
    bool PlaysShotSound() const override { return false; }
    const char* DodgeLog() const override { return "机器人5躲避"; }
};

// Stunning rounds at a fixed height, long pauses between shots.
class RobotImmobilize : public Robot1 {
public:
    void PlayerShootting() override { PopUpOnTrigger(); }

protected:
    BulletStyle ShotStyle() const override { return BulletStyle::Immobilize; }
    RobotShot NextShot() override;
    float WaitAfterShot() const override { return 5.0f; }
    float CoverDelay() const override;
    bool TurnsOnArrival() const override { return false; }
    bool DodgesInCover() const override { return true; }
    const char* DodgeLog() const override { return "机器人9躲避"; }
};

// Alternates a heavy slow round and a light fast one.
class RobotRandomBullet : public Robot1 {
public:
    int bulletID = 5;

protected:
    RobotShot NextShot() override;
    float CoverDelay() const override;
    bool DodgesInCover() const override { return true; }
};

} // namespace game
