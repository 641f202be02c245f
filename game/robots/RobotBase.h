#pragma once

#include "engine/core/Math.h"
#include "game/bullets/BulletData.h"
#include "game/bullets/DamageReceiver.h"
#include "game/frame/GameObjType.h"
#include "game/player/RobotTarget.h"
#include "game/robots/RobotShot.h"
#include "game/tables/TableRows.h"

#include <optional>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
class NavMeshAgent;
} // namespace engine

namespace game {

class BulletBase;
class BulletBasics;
class HealthBar;
class HealthBarEventHandler;
class NavBase;

// What every robot is: its model from the tables, a cover point, health with the defence rule, the
// hit reaction, damage numbers, and death through its health bar. When and how it fires is each
// kind's own code, built on the hooks here.
class RobotBase : public RobotTarget, public DamageReceiver {
public:
    // The running speed of a robot whose role row gives none.
    static constexpr float kDefaultRunSpeed = 3.5f;

    GameObjType objtype = GameObjType::Robot1;
    engine::NavMeshAgent* agent = nullptr;
    HealthBar* mHealthBar = nullptr;
    HealthBarEventHandler* mHealthBarEventHandler = nullptr;
    engine::Animator* robotAnimator = nullptr;
    engine::Ref<NavBase> CurrentNav; // the point it runs to or holds; pooled with the level
    engine::Vec3 startNavPos{0};
    std::optional<Robot_anim> mRobot_anim;
    std::optional<Robot_gun> mRobot_gun;
    std::optional<Robot_role> mRobot_role;
    engine::Ref<engine::GameObject> bulletPosition;
    int Health = 100;
    bool canShot = false;
    bool bug = false;
    float bulletinterval = 0;
    int bulletCount = 0;
    int bulletShotCount = 0;
    float bulletGroupinterval = 0;
    engine::Ref<engine::GameObject> Jiantou;
    Buffer mBuffer;
    int mBufferHP = 0;

    void configure(const nlohmann::json& settings) override;
    void start() override;
    void update() override { OnUpdate(); }
    void onDestroy() override;

    void Idle() override;
    void Run() override;
    void Dun() override;
    void Shot() override;
    void Death() override;

    virtual void Init(const Robot_role& role);
    virtual void Destroy();
    virtual void SetStartPosition();
    virtual void StartGame();
    virtual void DesBloodBlock() {}
    virtual void DesBlood(const BulletData& data, bool doublehit);
    // A player's bullet struck: DesBlood, doubled for a critical hit.
    void TakeBulletDamage(const BulletData& data) override { DesBlood(data, data.doubleHit); }
    virtual engine::Vec3 SetDestination();
    virtual void ResetGame();
    virtual void ShootPlayer();
    virtual void PlayerShootting() {}
    virtual void PlayerArriveNav() {}
    virtual void PlayerArriveBuff();
    virtual void ReceiveMessages();
    virtual void CurrentRobot(RobotBase* b);
    virtual void EnvironmentDestroy(int id);
    virtual void OnUpdate() {}
    virtual void AddBuffer(int hp, const Buffer& buffer);

    void SetRobotModel(const Robot_anim* anmi, const Robot_gun* gunmodel, const Robot_role* role);
    // The gun fired at `b`: moves the marker onto it. Only rising to aim (CurrentRobot) may make a
    // rifleman duck; each shot of the gun must not roll that chance again.
    void ChangeRobot(RobotBase* b) { showMarker(b == this); }
    bool CheckCollision(const engine::Vec3& point) const;
    void DeathSelf();

    // The bone paths of the model; kinds with another rig override them.
    virtual const char* HeadBonePath() const;
    virtual const char* MuzzleBonePath() const;
    virtual engine::Vec3 MarkerPosition() const { return {0, 2.85f, 0}; }
    virtual float MarkerScale() const { return 1.0f; }
    // The model's walking and firing states (the shield bearer walks and fires behind its shield).
    virtual const char* RunAnimation() const { return "run"; }
    virtual const char* ShotAnimation() const { return "sheji"; }

    // Fires one bullet from the muzzle (the firing steps every robot shares); null when the shot
    // was skipped (a missing bullet row or template, logged).
    BulletBase* FireBullet(const RobotShot& shot);
    // The same with a movement already attached to the bullet object it will drive.
    BulletBase* FireBullet(int bulletId, BulletBasics* movement, BulletStyle style, const engine::Vec3& aim,
                           float yawOffset, bool setSpan);
    // The muzzle point (the robot's own position when its model has no gun).
    engine::Vec3 MuzzlePosition() const;
    // The player's head, or where it would be.
    static engine::Vec3 PlayerHead();
    // The point to shoot at: the player's head, lower when the player is in cover unless the line
    // of fire to the head is clear.
    engine::Vec3 AimPoint() const;
    void FacePlayerNow();
    bool PlayerDead() const;
    float DistanceToPlayer() const;

protected:
    // Stands the robot on `nav` and holds it (nothing without a point).
    void TakePoint(NavBase* nav);
    // The player's current level number, and whether it is one of the first three levels.
    static int CurrentLevel();
    static bool EarlyLevel();
    // Whether a hit while standing plays the hit reaction (a robot busy throwing ignores it).
    virtual bool PlaysHitReaction() const { return true; }
    void showMarker(bool show);
    // A prop was destroyed: when it covered this robot's point, marks the point unusable and answers
    // whether another free point is there to run to.
    bool CoverLost(int id);
    engine::Routine hitReaction();
    engine::Routine rerouteNextFrame();
    engine::RoutineHandle m_hitReaction;

private:
    BulletBase* fire(const RobotShot& shot, BulletBasics* movement);
    void withdrawMessages();
    // A hit shows: the body flashes white for a moment and the armour clanks.
    void HitFlash();
    engine::Routine endFlash();
    // The wreck flies apart: every part of the body leaves its bone and is thrown out from the chest,
    // shrinking away, with a fireball, until the robot is put away.
    void BreakApart();
    bool m_subscribed = false;
    bool m_deathWired = false;
    engine::Ref<engine::GameObject> m_model;
    engine::Color m_accent{0.3f, 0.33f, 0.4f, 1.0f};
    engine::RoutineHandle m_flash;
    // The model's meshes a hit flash lights and clears, gathered again at each (the room is kept).
    std::vector<engine::MeshRenderer*> m_flashMeshes;
};

} // namespace game
