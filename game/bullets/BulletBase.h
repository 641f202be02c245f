#pragma once

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/bullets/BulletData.h"

#include <optional>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace game {

class BulletBasics;

// The speed curve of a bullet template: ratio of the way still to go (1 at the shooter, 0 at the
// player) to a speed factor.
class AnimationCurveForBullet : public engine::Component {
public:
    engine::AnimationCurve mAnimationCurve = engine::AnimationCurve::constant(1);
    void configure(const nlohmann::json& settings) override;
};

// Every projectile of a battle: the shot's data, the hit rules and the way back to the pool. How it
// flies is the job of the movement component the shooter attaches for each shot.
class BulletBase : public engine::Component {
public:
    bool IsTrigger = false;
    float mLifeTime = 0;
    BulletData mBulletData;
    bool hasData = false;
    engine::Rigidbody* mRigidbody = nullptr;
    engine::Vec3 mPrePos{0};
    AnimationCurveForBullet* mAnimationCurve = nullptr;
    int robotID = -1;
    bool shotHead = false;
    engine::Vec3 startPostion{0};
    float disTance = 0;
    BulletBasics* mBulletBasics = nullptr;
    int bulletID = 0;

    // A fresh record for one shot from the bullet tables; nothing when the row is missing (logged).
    static std::optional<BulletData> CreateData(int id, bool isRobot);

    virtual void Init(const BulletData& data, BulletBasics* bb, BulletStyle style);
    virtual void InitStartPostion();
    virtual void Death();
    virtual void DestroyBulletFormController();
    virtual void ShowHitEffect(const engine::Vec3& pos);
    virtual void Hit(engine::GameObject& other, bool IsPlayer);
    virtual void HitEnemy(engine::GameObject& other, const engine::Vec3& point);
    virtual void AddBuffer(const Buffer& buffer);

    // What any projectile does to the prop it strikes: a movable one is blown away and spun, a fixed
    // one shakes; both lose `powerEnemy` hit points.
    static void HitProp(engine::GameObject& other, const engine::Vec3& point, int powerEnemy);

    void CheckCollision(const engine::Vec3& prevPos);
    void CheckHit(engine::GameObject& other, const engine::Vec3& point);

    void onEnable() override;

private:
    void finish(bool removeFromLists);
};

// What the bullet templates carry; the bullet rules are all in BulletBase.
class Bullet : public BulletBase {};

} // namespace game
