#pragma once

#include "game/robots/RobotBase.h"

namespace game {

class BulletBoomerang;

// The thrower: three boomerang throws per appearance, each 1.5 s after the last one came back,
// then into cover for 3 s. A destroyed cover sends it on only once its boomerang is back.
class RobotBoomerang : public RobotBase {
public:
    bool isShotBulletState = false; // a throw is under way
    bool isBenginCoroutine = false; // a throw cycle has begun
    engine::RoutineHandle delayC;
    bool needFindNextNav = false;
    int bulletTime = 0; // throws since it stood up
    engine::Ref<engine::GameObject> huixuanbiao;
    engine::Ref<BulletBoomerang> b; // the blade component on huixuanbiao

    static constexpr int kBoomerangBullet = 7;

    void StartGame() override;
    void EnvironmentDestroy(int id) override;
    void OnUpdate() override;
    void Destroy() override;
    void Dun() override;
    void Shot() override;
    void Run() override;

    void BeginShoot();
    void BulletBlock();

private:
    engine::Routine throwAfterDelay();
    engine::Routine standUpLater();
    void Throw();
    engine::RoutineHandle m_standUp;
};

} // namespace game
