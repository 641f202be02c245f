#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/bullets/BulletData.h"

#include <functional>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace game {

class AnimationCurveForBullet;

enum class BoomerangState : int32_t {
    go = 0,   // flying out toward the turning point
    stop = 1, // back at the launch point, idle until thrown again
    back = 2, // flying back toward the launch point
};

// The thrower's returning blade: out to a point 6 units beyond the target, slightly rising, then
// straight back along its own axis. It strikes once; after that it flies back through everything.
// The thrower makes one and reuses it; it is neither pooled nor listed with the bullets.
class BulletBoomerang : public engine::Component {
public:
    engine::Vec3 end{0};   // turning point
    engine::Vec3 start{0}; // launch point
    AnimationCurveForBullet* mAnimationCurve = nullptr;
    float disTance = 0; // from start to end
    engine::Rigidbody* mRigidbody = nullptr;
    BoomerangState state = BoomerangState::stop;
    engine::Ref<engine::GameObject> child; // the spinning visual
    std::function<void()> action;          // called once it is back
    bool IsTrigger = false;
    engine::Vec3 mPrePos{0};
    BulletData mBulletData;

    // Launch from `robot` (the raised muzzle) at `player` (the target at launch height). The thrower
    // has already turned the object toward the target.
    void InitData(const engine::Vec3& robot, const engine::Vec3& player, const BulletData& data);
    void update() override;

    void CheckState();
    void CheckStateBack();
    void CheckCollision(const engine::Vec3& prevPos);
    void CheckHit(engine::GameObject& other, const engine::Vec3& point);
    virtual void Hit(engine::GameObject& other, bool IsPlayer);
    virtual void HitEnemy(engine::GameObject& other, const engine::Vec3& point);
    void SetTriggerTrue();
    virtual void Move();
    virtual void MoveBack();

private:
    float stepSpeed() const;
    void setVelocity(const engine::Vec3& v);
};

} // namespace game
