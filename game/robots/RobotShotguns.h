#pragma once

#include "game/robots/RobotBase.h"

namespace game {

// The reference shotgunner: waits in cover, stands up and fires timed volleys of five-pellet spreads
// (the volley counts and gaps come from its gun row), then ducks again. No dodge.
class RobotShotgun : public RobotBase {
public:
    bool isShotBulletState = false;
    engine::RoutineHandle shotC;

    void StartGame() override;
    void ResetGame() override;
    void OnUpdate() override;
    void EnvironmentDestroy(int id) override;

    virtual void InitBulletShot(float t);
    virtual void RoobtShooting();

    // Half the spread angle in degrees at `distance` from the player: the pellets fan out 1.26 units
    // to each side there; closer than that the fan is a half circle (90 degrees each side).
    static float SpreadAngle(float distance);

protected:
    // The yaw offsets of one spread's pellets.
    virtual int PelletCount() const { return 5; }
    // Seconds between the shots of one volley.
    virtual float VolleyShotGap() const { return bulletinterval; }
    virtual engine::Vec3 PelletMuzzleOffset() const { return engine::Vec3(0); }

    engine::Routine burst(float t);
};

// Loose spreads: three pellets on the first levels, each leaving the muzzle a little off.
class RobotShotgun5 : public RobotShotgun {
protected:
    int PelletCount() const override;
    engine::Vec3 PelletMuzzleOffset() const override;
};

// One splitting shell per shot, aimed like a rifleman's.
class RobotShotgun1_3 : public RobotShotgun {
public:
    void RoobtShooting() override;

protected:
    virtual BulletMove ShellMove() const { return BulletMove::ShotGun1_3; }
};

// Shells that split into a cross of four, three seconds apart.
class RobotShotgun1_4 : public RobotShotgun1_3 {
protected:
    BulletMove ShellMove() const override { return BulletMove::ShotGun1_4; }
    float VolleyShotGap() const override { return 3.0f; }
};

} // namespace game
