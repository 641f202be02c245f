/*
 * Runs the player's gun and the thrown smoke canister. Each frame the gun first lets the pointer
 * move the player between Dun and Shot, then advances a counter and fires a volley of pooled
 * bullets when it reaches the interval. The pointer and firing methods use the shared Player
 * without a null check, relying on OnUpdate to have made it. The canister waits for a hit on a
 * fixed prop, sets off the smoke effect and goes back to its pool.
 */
#include "game/player/GunBase.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/audio/AudioManager.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerModel.h"
#include "game/frame/BattleEffects.h"
#include "game/frame/EventSystem.h"
#include "game/frame/GameObjType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/level/BattleSeams.h"
#include "game/level/CameraController.h"
#include "game/level/EnvironmentBase.h"
#include "game/player/Player.h"
#include "game/player/RobotTarget.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableRules.h"

namespace game {

void GunBase::awake() {
    // The first child is taken as the muzzle. Without one the reference stays empty and Shooting
    // falls back to the gun's own object.
    if (engine::Transform* muzzle = transform().child(0)) {
        bulletPosition = &muzzle->gameObject();
    }
    OnAwake();
}

// Power is worked out once, from the gun level at this moment; a later level change shows only
// after another call. If either table row is missing the power is 0, but the gun still fires.
void GunBase::SetUp(float interval, int count, int bullet, SoundName sound, int gunRow) {
    bulletinterval = interval;
    bulletCount = count;
    bulletID = bullet;
    soundName = sound;
    const int level = GearLevels::GunLevel(gunRow);
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    const PlayerGuns_SkillPoint* row = tables.GetPlayerGuns_SkillPointModelInstance().GetElementById(gunRow);
    const Bullet_style* style =
        row ? tables.GetBullet_styleModelInstance().GetElementById(row->bullet_id) : nullptr;
    bulletPower = row && style ? gunAttack(*row, *style, level) : 0;
}

void NomalGun::OnAwake() {
    SetUp(0.15f, 1, 1000, SoundName::gun_m416, 1);
}

void ShotGun::OnAwake() {
    SetUp(0.25f, 3, 1001, SoundName::gun_s1897, 2);
    // SetUp does not touch the kick, so it is set separately.
    kick = 0.1f;
}

void GunBase::OnUpdate() {
    Player* p = Player::self;
    const BattleFlow* gm = BattleFlow::current;
    // Without a running, unpaused battle the pointer is ignored as well, not just the firing.
    if (!p || (gm && gm->pause) || p->isDeath || !gm || !gm->isStartGame) {
        return;
    }
    // Input comes first, so a press counts towards firing in the same frame and a release stops it
    // at once.
    PlayerShoot();
    if (p->mState == StateStype::Shot && p->isShoot) {
        // The accumulator counts frames: a fixed 0.02 per frame, whatever the frame's length.
        delTime += 0.02f;
        // Starting from zero, 0.15 is reached on the eighth frame (0.16) and 0.25 on the
        // thirteenth (0.26). The excess is dropped by the reset.
        if (delTime >= FireInterval()) {
            Shooting();
            delTime = 0;
        }
    }
}

float GunBase::FireInterval() const {
    const Player* p = Player::self;
    const float speed = (PlayerModel::self ? PlayerModel::self->atkSpeed : 0.0f) +
                        (p ? p->mPlayerCurrentLVModel.atkSpeed : 0.0f);
    // "Attack speed" is how often the gun fires as well as how fast its rounds fly; without any the
    // gun keeps its own cadence exactly.
    if (speed <= 0.0f) {
        return bulletinterval;
    }
    // An attack speed of 25 turns 0.15 into 0.15 * 100 / 125 = 0.12.
    return bulletinterval * 100.0f / (100.0f + speed);
}

bool GunBase::CheckClickUI() const {
    return engine::uiSystem(scene()).isPointerOverUI(scene());
}

// Normally a press starts the shooting and a release ends it; with `reverseState` the two swap, so
// MouseDown may run on a release. Changes happen only between Dun and Shot, and a pointer over the
// UI is ignored.
void GunBase::PlayerShoot() {
    Player& p = *Player::self;
    const engine::Input& in = services().input();
    if (!p.reverseState) {
        if (p.mState == StateStype::Shot && in.pointerUp()) {
            if (!CheckClickUI()) {
                MouseUp();
            }
        } else if (p.mState == StateStype::Dun && in.pointerDown() && !CheckClickUI()) {
            MouseDown();
        }
    } else {
        if (p.mState == StateStype::Dun && in.pointerUp() && !CheckClickUI()) {
            MouseDown();
        } else if (p.mState == StateStype::Shot && in.pointerDown() && !CheckClickUI()) {
            MouseUp();
        }
    }
}

// While `xuanyunState` holds, the state stays Shot and only the flag records that shooting was
// ended. Otherwise the player drops to Dun, and `delTime` keeps its partial count for the next
// press.
void GunBase::MouseUp() {
    Player& p = *Player::self;
    if (!p.xuanyunState) {
        if (!p.isDeath) {
            p.lastStateType = p.mState;
            p.mState = StateStype::Dun;
            p.Dun();
        }
    } else {
        p.isXuanYunDownUp = true;
        delTime = 0;
    }
}

// The notification and the event go out even for a dead player; only the state change is held
// back. Shot is entered during `xuanyunState` too, where Shooting refuses to fire.
void GunBase::MouseDown() {
    Player& p = *Player::self;
    if (p.xuanyunState) {
        p.isXuanYunDownUp = false;
    }
    if (NotificationCenter::self) {
        NotificationCenter::self->Post<LocalMessageType::CC_PLAYER_SHOOT>();
    }
    if (!p.isDeath) {
        p.lastStateType = p.mState;
        p.mState = StateStype::Shot;
        p.Shot();
    }
    Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_Close_Tips>();
}

void GunBase::Shooting() {
    Player& p = *Player::self;
    if (p.xuanyunState) {
        // The caller still clears the counter, so this volley is skipped, not postponed.
        return;
    }
    const int n = p.Bug ? 10 : bulletCount;
    if (n <= 0) {
        return;
    }
    if (kick > 0) {
        BattleEffects::KickCamera(scene(), kick);
    }
    auto& rnd = services().device().random();
    // Integer division centres the fan: three bullets get offsets -1, 0 and 1, ten get -5 to 4. A
    // single bullet takes a random offset instead.
    float a = -static_cast<float>(n / 2);
    engine::GameObject* muzzle = bulletPosition ? bulletPosition.get() : &gameObject();
    for (int i = 0; i < n; ++i) {
        if (n == 1) {
            a = rnd.range(-1.0f, 1.0f);
        }
        if (AudioManager::self) {
            AudioManager::self->PlayAudioClicp(soundName, transform().position());
        }
        // The aim is read again for each bullet. When it is finished or has no object, the bullet
        // simply follows the muzzle.
        const RoobtClassModel aim = IRobotAim::current ? IRobotAim::current->GetRoobt() : RoobtClassModel{};
        auto data = BulletBase::CreateData(bulletID, false);
        if (!data) {
            return;
        }
        data->Power = p.Bug ? 100000 : bulletPower;
        engine::GameObject* obj = BulletPoolManager::GetGameObject(scene(), data->BulletModel.bulletName);
        if (!obj) {
            return;
        }
        auto* bullet = obj->getComponent<BulletBase>();
        if (!bullet) {
            engine::logError("Gun: template '{}' has no bullet component; the shot is skipped.",
                             data->BulletModel.bulletName);
            // The object has already left the pool, so it must be handed back before giving up.
            // Bullets fired earlier in the volley stay in flight.
            BulletPoolManager::Recovery(data->BulletModel.bulletName, obj);
            return;
        }
        // Kept inactive until its position and rotation are final, so a reused bullet does not
        // show up where it last was.
        obj->setActive(false);
        bullet->Init(*data, BulletBasicsNomorl::For(*obj), BulletStyle::Normal);
        if (BulletController::self) {
            BulletController::self->AddBullet(bullet);
        }
        RobotTarget* r = aim.isFinish ? nullptr : aim.obj.get();
        if (!r) {
            obj->transform().setPosition(muzzle->transform().position());
            obj->transform().setRotation(muzzle->transform().rotation());
        } else {
            if (NotificationCenter::self) {
                NotificationCenter::self->Post<LocalMessageType::CC_CHNAGE_ROBOT>(r, this);
            }
            // The player takes 0.3 seconds to turn, but the bullet is aimed at the target directly
            // and does not wait.
            p.TurnToward(r->transform().position(), 0.3f);
            if (BulletController::self) {
                BulletController::self->AddPlayerBullet(bullet);
            }
            obj->transform().setPosition(muzzle->transform().position());
            engine::Vec3 target = r->head ? r->head->transform().position()
                                          : r->transform().position() + engine::Vec3(0, 1.6f, 0);
            bullet->shotHead = true;
            // For a robot in Dun the aim height is a fixed world height of 1.5, not an offset from
            // the robot, and the shot no longer counts as a head shot.
            if (r->mState == StateStype::Dun) {
                target = {target.x, 1.5f, target.z};
                bullet->shotHead = false;
            }
            obj->transform().lookAt(target);
            bullet->robotID = r->robotID;
        }
        // The spread is added after aiming, since `lookAt` would overwrite it. The muzzle flash
        // below then uses the same final rotation.
        obj->transform().setEulerAngles(obj->transform().eulerAngles() + engine::Vec3(0, a, 0));
        obj->setActive(true);
        BulletController::ShowMuzzleFlash(scene(), *data, muzzle->transform().position(),
                                          obj->transform().rotation());
        const PlayerModel* model = PlayerModel::self;
        if (model) {
            p.buff.SetData(static_cast<int>(model->atkSpeed), model->atk, model->powerEnemy);
        }
        const int draw = rnd.range(0, 100);
        const float crit = (model ? model->doubleAtk : 0.0f) + p.mPlayerCurrentLVModel.doubleAtk;
        // The comparison is strict, so a chance of 0 loses even to a draw of 0.
        if (crit > static_cast<float>(draw)) {
            bullet->mBulletData.doubleHit = true;
        }
        bullet->InitStartPostion();
        bullet->AddBuffer(
            Buffer(static_cast<int>(p.mPlayerCurrentLVModel.atkSpeed), p.mPlayerCurrentLVModel.atk, 0));
        bullet->AddBuffer(p.buff);
        a += 1;
    }
}

// ---------------------------------------------------------------- smoke canister

void ThrowSmoke::awake() {
    body = gameObject().getComponent<engine::Rigidbody>();
}

void ThrowSmoke::onEnable() {
    // The flag prevents a second subscription and is set only when there is a centre to subscribe
    // to.
    if (NotificationCenter::self && !m_observing) {
        m_observing = true;
        NotificationCenter::self->AddObserver<LocalMessageType::CC_End_Game>(this,
                                                                             [this] { DestroyMyself(); });
    }
}

void ThrowSmoke::onDisable() {
    DestroyMyself();
}

// Only ends the subscription, whose callback holds `this`; it neither destroys nor recycles the
// object. The flag makes repeated calls harmless, as when landing is followed by a disable.
void ThrowSmoke::DestroyMyself() {
    if (m_observing && NotificationCenter::self) {
        NotificationCenter::self->RemoveObserver(this, LocalMessageType::CC_End_Game);
    }
    m_observing = false;
}

// Sets the velocity outright, replacing earlier motion; mass plays no part.
void ThrowSmoke::AddForce(const engine::Vec3& v) {
    if (body) {
        body->setVelocity(v);
    }
}

void ThrowSmoke::onCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || other->compareTag("robot")) {
        return;
    }
    auto* prop = other->getComponentInParent<EnvironmentBase>();
    // The component may sit on a parent of the object that was hit. Touching a robot, a movable
    // prop or anything else has no effect, and the canister can still go off on a later contact.
    if (!prop || prop->move) {
        return;
    }
    if (CameraEffect::self) {
        CameraEffect::self->ShowEffect(CameraEffectType::Yanwu);
    }
    AudioManager::Play(SoundName::smoke, transform().position());
    DestroyMyself();
    PoolManager::Recovery(GameObjType::Throw_Smoke, &gameObject());
}

} // namespace game
