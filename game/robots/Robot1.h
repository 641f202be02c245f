#pragma once

#include "game/robots/RobotBase.h"

namespace game {

// The reference rifleman: waits in cover, stands up and fires a burst of single shots, and may duck
// back when the player aims at it.
class Robot1 : public RobotBase {
public:
    bool isShotBulletState = false;
    engine::RoutineHandle shotC;
    engine::RoutineHandle delayC;
    bool isBenginCoroutine = false;
    bool isHide = false;

    void StartGame() override;
    void ResetGame() override;
    void OnUpdate() override;
    void CurrentRobot(RobotBase* b) override;
    void EnvironmentDestroy(int id) override;
    void Death() override;

    virtual void InitBulletShot(int n);
    virtual void RoobtShooting();

    void BeginShoot(float t);

    // The highest draw (of 0 to 99) that makes a rifleman duck when aimed at on `level`.
    static int DodgeThreshold(int level);

protected:
    // The kinds' variations on the reference cycle.
    virtual int BurstSize() const;
    virtual float WaitAfterShot() const;
    virtual float CoverDelay() const;
    virtual BulletStyle ShotStyle() const { return BulletStyle::Normal; }
    // The next shot: bullet, style, aim point, speed-curve span and movement.
    virtual RobotShot NextShot();
    // A last touch on a fired bullet (the sprinter's fast rounds on the first levels).
    virtual void AdjustBullet(BulletBase&) {}
    virtual bool PlaysShotSound() const { return true; }
    virtual bool TurnsOnArrival() const { return true; }
    virtual bool DodgesInCover() const { return false; }
    virtual const char* DodgeLog() const { return "机器人1躲避"; }
    // After the last shot's wait: the end of the burst (the smoke thrower may throw first).
    virtual engine::Routine EndOfBurst();

    void StopCycle();
    // The riflemen that pop up when the player starts firing.
    void PopUpOnTrigger();
    engine::Routine burst(int n);
    engine::Routine delay(float t);
};

} // namespace game
