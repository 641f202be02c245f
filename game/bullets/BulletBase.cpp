/*
 * Carries a pooled shot from its table rows to the impact and back to the pool. CreateData joins
 * two table rows into a record, Init puts that record and a movement on the bullet object, and the
 * movement then calls CheckCollision as it steps. A ray hit goes to CheckHit, which ends the
 * bullet through ShowHitEffect and then hands out damage by tag. IsTrigger is the latch between
 * them: once set, further hits are ignored until Init clears it. Init must come before AddBuffer,
 * which ignores a bullet that has no data.
 */
#include "game/bullets/BulletBase.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/Nativeutil.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/bullets/DamageReceiver.h"
#include "game/frame/Singleton.h"
#include "game/level/EnvironmentBase.h"
#include "game/tables/LocalModelManager.h"

#include <nlohmann/json.hpp>

namespace game {

void AnimationCurveForBullet::configure(const nlohmann::json& s) {
    if (auto it = s.find("curve"); it != s.end()) {
        auto curve = engine::AnimationCurve::fromJson(*it);
        // An empty curve is not taken over, so the component keeps the one it has, by default a
        // constant factor of 1.
        if (!curve.empty()) {
            mAnimationCurve = std::move(curve);
        }
    }
}

// The id finds the style row, and that row's bullet_style finds the effect row with the template
// names. Either one missing gives nullopt, so the caller must test the result before Init.
std::optional<BulletData> BulletBase::CreateData(int id, bool isRobot) {
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    const Bullet_style* style = tables.GetBullet_styleModelInstance().GetElementById(id);
    if (!style) {
        engine::logError(
            "Bullet: no Bullet_style row {}; the shot is skipped. Add the row to the bullet sheet.", id);
        return std::nullopt;
    }
    const Bullet_effect* effect = tables.GetBullet_effectModelInstance().GetElementById(style->bullet_style);
    if (!effect) {
        engine::logError(
            "Bullet: Bullet_style row {} names the missing Bullet_effect row {}; the shot is skipped.", id,
            style->bullet_style);
        return std::nullopt;
    }
    BulletData data;
    data.id = id;
    data.Speed = style->bullet_speed;
    data.Power = style->power;
    data.PowerEnemy = style->power_enemy;
    data.DestoryTime = style->destoryTime;
    data.IsRobot = isRobot;
    data.BulletModel = ::game::BulletModel(effect->bulletName, effect->bulletFire, effect->bulletEffect);
    return data;
}

void BulletBase::Init(const BulletData& data, BulletBasics* bb, BulletStyle style) {
    robotID = -1;
    mBulletData = data;
    // The argument wins over any style the record arrived with.
    mBulletData.style = style;
    hasData = true;
    bulletID = data.id;
    mRigidbody = gameObject().getComponent<engine::Rigidbody>();
    mAnimationCurve = gameObject().getComponent<AnimationCurveForBullet>();
    // The object must already stand at its launch point here: the first collision ray starts from
    // mPrePos, and a later jump would be swept as if it were flight.
    mPrePos = transform().position();
    mLifeTime = 0;
    IsTrigger = false;
    // A pooled bullet must not keep the span of the shot it flew last.
    disTance = 0;
    mBulletBasics = bb;
    if (bb) {
        bb->SetBullletBase(this);
    }
}

void BulletBase::InitStartPostion() {
    startPostion = transform().position();
}

// Raises this bullet's own copy of the data, so the shooter's bonuses never reach the tables.
// Calls add up: a Speed of 20 with SpeedF 5 becomes 25, and a second call makes it 30.
void BulletBase::AddBuffer(const Buffer& buffer) {
    if (!hasData) {
        return;
    }
    mBulletData.Power += buffer.PowerF;
    mBulletData.PowerEnemy += buffer.PowerEnemyF;
    mBulletData.Speed += static_cast<float>(buffer.SpeedF);
}

void BulletBase::onEnable() {
    // Restarts the sweep where the bullet is switched on, so the next ray does not cross the gap
    // from its former place.
    mPrePos = transform().position();
}

// Casts a ray over the stretch covered since prevPos, so a fast bullet cannot jump a thin collider
// between two frames. Going from z = 0 to z = 1.5, it still meets a wall at z = 1.
void BulletBase::CheckCollision(const engine::Vec3& prevPos) {
    const engine::Vec3 now = transform().position();
    // Without movement the ray would have no direction.
    if (now == prevPos) {
        return;
    }
    auto* physics = scene().system<engine::PhysicsWorld>();
    if (!physics) {
        return;
    }
    const engine::Vec3 d = now - prevPos;
    auto hit = physics->raycast(prevPos, d, glm::length(d));
    if (!hit || !hit->gameObject || hit->gameObject->compareTag("bullet")) {
        return;
    }
    CheckHit(*hit->gameObject, hit->point);
}

void BulletBase::CheckHit(engine::GameObject& other, const engine::Vec3& point) {
    if (IsTrigger) {
        return;
    }
    // Robots' bullets fly on through robots, and any bullet through bullets; neither sets
    // IsTrigger, so the shot can still strike later.
    const bool passesThrough =
        other.compareTag("bullet") || (mBulletData.IsRobot && other.compareTag("robot"));
    // The bullet is already back in its pool when the damage below is dealt; Hit and HitEnemy
    // still read mBulletData from it. An object with none of the three tags below just ends the
    // shot.
    if (!passesThrough) {
        // Capture the tags first: the effect ends the bullet, not what it struck.
        ShowHitEffect(point);
    }
    if (other.compareTag("player")) {
        Hit(other, false);
    } else if (other.compareTag("robot")) {
        Hit(other, true);
    } else if (other.compareTag("wall")) {
        HitEnemy(other, point);
    }
}

// IsPlayer is true when a robot was struck, false for the player. Damage is dealt only across
// sides, and the receiver is looked up on the root, so a hit on a child collider counts for the
// whole fighter.
void BulletBase::Hit(engine::GameObject& other, bool IsPlayer) {
    engine::GameObject& root = other.transform().root()->gameObject();
    if (IsPlayer && !mBulletData.IsRobot) {
        if (auto* robot = root.getComponent<DamageReceiver>()) {
            robot->TakeBulletDamage(mBulletData);
        }
        Nativeutil::Haptic(services().device().platform() == "android" ? engine::HapticType::Selection
                                                                       : engine::HapticType::MediumImpact);
    } else if (!IsPlayer && mBulletData.IsRobot) {
        if (auto* player = root.getComponent<DamageReceiver>()) {
            player->TakeBulletDamage(mBulletData);
            if (mBulletData.style != BulletStyle::Normal) {
                player->TakeBulletEffect(mBulletData.style);
            }
        }
    }
}

void BulletBase::HitEnemy(engine::GameObject& other, const engine::Vec3& point) {
    HitProp(other, point, mBulletData.PowerEnemy);
}

// Static, so that BulletBoomerang shares the same prop rules. The prop may sit on a parent of the
// struck collider; without one, nothing happens.
void BulletBase::HitProp(engine::GameObject& other, const engine::Vec3& point, int powerEnemy) {
    auto* prop = other.getComponentInParent<EnvironmentBase>();
    if (!prop) {
        return;
    }
    if (prop->move) {
        auto* body = prop->gameObject().getComponent<engine::Rigidbody>();
        // A movable prop may stand without a body until its first hit; later hits reuse the one
        // added here.
        if (!body) {
            body = prop->gameObject().addComponent<engine::Rigidbody>();
        }
        body->addExplosionForce(1000, point, 10);
        auto& rnd = other.scene().services().device().random();
        engine::Vec3 spin;
        // Draws again until the point lies inside the unit sphere, which keeps the spin axis even
        // in all directions. (0.9, 0.9, 0) has a squared length of 1.62 and is rejected; (0.5,
        // 0.5, 0.5) has 0.75 and stays.
        do {
            spin = {rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f), rnd.range(-1.0f, 1.0f)};
        } while (glm::dot(spin, spin) > 1.0f);
        body->setAngularVelocity(spin * 10.0f);
    } else {
        prop->ShakePosition();
    }
    prop->DesHp(powerEnemy);
}

void BulletBase::ShowHitEffect(const engine::Vec3& pos) {
    IsTrigger = true;
    transform().setPosition(pos);
    if (engine::GameObject* effect =
            BulletPoolManager::GetGameObject(scene(), mBulletData.BulletModel.bulletEffect)) {
        effect->transform().setPosition(pos);
        if (BulletController::self) {
            effect->transform().setParent(&BulletController::self->transform());
        }
        // The half turn about y makes the effect face back along the flight. It reads the bullet's
        // rotation, so it comes before Death gives the bullet away.
        effect->transform().setRotation(transform().rotation() * engine::math::fromEuler({0, 180, 0}));
    }
    Death();
}

// The shared end of a shot. removeFromLists is false when BulletController::ClearBullet is ending
// the bullets, as it empties both lists itself.
void BulletBase::finish(bool removeFromLists) {
    if (mRigidbody) {
        mRigidbody->setVelocity({0, 0, 0});
    }
    if (removeFromLists && BulletController::self) {
        BulletController::self->RemoveBullet(this);
        if (!mBulletData.IsRobot) {
            BulletController::self->RemovePlayerBullet(this);
        }
    }
    mLifeTime = 0;
    if (mBulletBasics) {
        mBulletBasics->DestroySelf();
        // The movement is let go once; a plain one may already serve another shot later, so the
        // pointer must not linger.
        mBulletBasics = nullptr;
    }
    // Comes last, with the object stopped, unlisted and without a movement. The template name
    // tells the pool which kind of bullet is returned.
    BulletPoolManager::Recovery(mBulletData.BulletModel.bulletName, &gameObject());
}

void BulletBase::Death() {
    finish(true);
}

void BulletBase::DestroyBulletFormController() {
    finish(false);
}

} // namespace game
