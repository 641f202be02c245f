#pragma once

#include "engine/core/Math.h"
#include "engine/tweens/Tween.h"
#include "game/bullets/BulletData.h"
#include "game/bullets/DamageReceiver.h"
#include "game/data/PlayerCurrentLVModel.h"
#include "game/level/BattleSeams.h"
#include "game/player/FSMState.h"

#include <memory>

namespace engine {
class Animator;
class GameObject;
class NavMeshAgent;
} // namespace engine

namespace game {

class GunBase;
class HealthBar;
class NavBase;
class RobotTarget;

// The player character: runs from group to cover, crouches, rises to fire under the finger, takes
// robot bullets, is stunned or reversed, dies, revives, heals between levels. It is the player the
// level loader hands the level to, and the target and receiver of the robots' bullets.
class Player : public FSMState, public ILevelPlayer, public DamageReceiver, public BulletTarget {
public:
    static Player* self;

    // The rules of the player's battle.
    static constexpr float kCoverRunSpeed = 7.5f;  // running to a cover point of its group
    static constexpr float kGroupRunSpeed = 12.0f; // running on to the next group or the level's end
    static constexpr int kRunWatchdogSeconds = 15; // a run still under way after this is reported slow
    // What a player who has never finished a level collects per cleared group: 35 or 36 coins.
    static constexpr int kNewPlayerCoinsMin = 35;
    static constexpr int kNewPlayerCoinsEnd = 37; // exclusive
    // Between levels: above this share of full health the buff offer, else the heal offer, which
    // offers three times the heal at or below the low share.
    static constexpr float kBuffOfferHealth = 0.5f;
    static constexpr float kLowHealth = 0.2f;
    static constexpr int kBaseHeal = 20; // added to the upgrades' and the level's heal
    static constexpr float kStunSeconds = 2.0f;
    static constexpr float kReverseSeconds = 5.0f;
    static constexpr float kReviveInvincibleSeconds = 1.5f;

    // Movement.
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* robotAnimator = nullptr;
    engine::Ref<engine::GameObject> head;
    engine::Ref<NavBase> CurrentNav; // the point it runs to or holds; pooled with the level
    engine::Vec3 startNavPos{0};
    bool navRunTime = false;
    bool isFinish = false;
    bool isGotoNextBuff = false;
    bool isShoot = false;
    engine::Ref<RobotTarget> targetRobot;
    engine::Ref<engine::GameObject> buffObj;
    float currentMoney = 0;
    engine::TweenHandle tt;
    bool Bug = false;

    // Health.
    int Health = 200;
    int startHp = 200;
    int maxHp = 200;
    bool isDeath = false;
    int killedByRole = 0; // the Robot_role id of the robot whose hit killed the player last (0: none)
    engine::Ref<engine::GameObject> xuanyunBuff;
    bool xuanyunState = false;
    bool isXuanYunDownUp = false;
    bool reverseState = false;
    bool invincible = false;
    engine::Ref<engine::GameObject> addHpEffect;
    PlayerCurrentLVModel mPlayerCurrentLVModel;
    Buffer buff;

    // The gun in the hand.
    engine::Ref<engine::GameObject> gunPoint;
    engine::Ref<engine::GameObject> bulletPosition;
    engine::Ref<GunBase> gun;

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Movement and states.
    void StartGame() override;
    engine::Vec3 SetDestination();
    void SetAgentDestination(const engine::Vec3& p);
    void ArriveNav();
    void ArriveBuff();
    float SetNextGroup() override;
    void SetEndPosition();
    void AddMoney(int levelID, int group);
    void SetTargetRobot(RobotTarget* robot);
    void RemoveTarget(RobotTarget* robot);
    void CheckFinishNavState();
    void SetPlayerModel();

    void Idle() override;
    void Run() override;
    void Dun() override;
    void Shot() override;
    void Death() override;

    // Health.
    // The maximum health a battle starts with: the player's own and the upgrades' (armour, skills),
    // before any bonus of the battle itself.
    int BattleStartHp() const;
    void InitBlood();
    void ResetBlood() override;
    void DesBlood(const BulletData& data);
    // A robot's bullet struck: DesBlood, then its stun (Immobilize) or reversal (Reverse).
    void TakeBulletDamage(const BulletData& data) override { DesBlood(data); }
    void TakeBulletEffect(BulletStyle style) override;
    engine::Vec3 TargetPosition() const override;
    bool TargetDead() const override { return isDeath; }
    void SetXuanYunBuff();
    void StopXunaYun();
    void Reverse();
    void ResetReverse();
    void SetBug(float time);
    void DeathSelf();
    void FUHUO();
    // The heal after a level (times `beishu`), then on to the next level.
    void FinishAddHp(int beishu);
    // Only the heal after a level, times `beishu`.
    void HealAfterLevel(int beishu);
    void AddMaxHp(int value);
    void CompeleteGame();
    void ReturnHomeView();

    HealthBar* healthBar() const;
    int navTimeCount() const { return m_navTimeCount; }

private:
    engine::Routine navTime();
    engine::Routine delayedStart();
    engine::Routine lookForCoverNextFrame();
    engine::Routine stunTimer();
    engine::Routine reverseTimer();
    engine::Routine invincibleTimer(float time);
    // Shows the hold hint when the finger is still held this long after reaching cover.
    engine::Routine holdHint();
    static constexpr float kHoldHintDelay = 0.4f;
    void showHealthBar(bool show);
    void showNumber(int value, bool heal, bool red);
    void restartHealEffect();
    void stopWatchdog();
    void reportPower(int scenes);
    RobotTarget* aimTarget() const;

    engine::RoutineHandle m_navTime;
    engine::RoutineHandle m_reverse;
    engine::RoutineHandle m_invincible;
    engine::RoutineHandle m_holdHint;
    std::vector<engine::RoutineHandle> m_stuns;
    int m_navTimeCount = 0;
};

} // namespace game
