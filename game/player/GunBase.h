#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/audio/SoundName.h"

#include <string>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace game {

// The player's gun: turns the finger into the player's state and into bullets.
class GunBase : public engine::Component {
public:
    float bulletinterval = 0.15f;
    engine::Ref<engine::GameObject> bulletPosition;
    float delTime = 0;
    int bulletCount = 1;
    int bulletID = 1000;
    SoundName soundName = SoundName::gun_m416;
    int bulletPower = 0;
    // How hard a shot kicks the camera, in metres (the shotgun's blast; 0 for none).
    float kick = 0;

    void awake() override;
    void update() override { OnUpdate(); }
    void fixedUpdate() override { OnFixedUpdate(); }

    virtual void OnAwake() {}
    virtual void OnUpdate();
    virtual void OnFixedUpdate() {}
    virtual void Shooting();

    // The interval the fire accumulator must reach: the gun's own, shortened by the attack speed of
    // the player's upgrades and of the battle's bonuses (attack speed 10 fires 10 % more often).
    float FireInterval() const;

    void PlayerShoot();
    bool CheckClickUI() const;
    void MouseUp();
    void MouseDown();

protected:
    // The constants of one gun and its row of PlayerGuns_SkillPoint.
    void SetUp(float interval, int count, int bullet, SoundName sound, int gunRow);
};

class NomalGun : public GunBase {
public:
    void OnAwake() override;
};

class ShotGun : public GunBase {
public:
    void OnAwake() override;
};

// The smoke canister a robot throws: it clouds the player's view where it lands on solid cover.
class ThrowSmoke : public engine::Component {
public:
    engine::Rigidbody* body = nullptr;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void AddForce(const engine::Vec3& v);
    void onCollisionEnter(const engine::Collision& collision) override;
    void DestroyMyself();

private:
    bool m_observing = false;
};

} // namespace game
