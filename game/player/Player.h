#pragma once

#include "engine/core/Math.h"
#include "engine/tweens/Tween.h"
#include "game/bullets/BulletData.h"
#include "game/data/PlayerCurrentLVModel.h"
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
class RobotBase;

// The player character: runs from group to cover, crouches, rises to fire under the finger, takes
// robot bullets, is stunned or reversed, dies, revives, heals between levels.
class Player : public FSMState {
public:
    static Player* self;

    // Movement.
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* robotAnimator = nullptr;
    engine::Ref<engine::GameObject> head;
    NavBase* CurrentNav = nullptr;
    engine::Vec3 startNavPos{0};
    bool navRunTime = false;
    bool isFinish = false;
    bool isGotoNextBuff = false;
    bool isShoot = false;
    engine::Ref<RobotBase> targetRobot;
    engine::Ref<engine::GameObject> buffObj;
    float currentMoney = 0;
    engine::TweenHandle tt;
    bool Bug = false;

    // Health.
    int Health = 200;
    int startHp = 200;
    int maxHp = 200;
    bool isDeath = false;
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
    void StartGame();
    engine::Vec3 SetDestination();
    void SetAgentDestination(const engine::Vec3& p);
    void ArriveNav();
    void ArriveBuff();
    float SetNextGroup();
    void SetEndPosition();
    void AddMoney(int levelID, int group);
    void SetTargetRobot(RobotBase* robot);
    void RemoveTarget(RobotBase* robot);
    void CheckFinishNavState();
    void SetPlayerModel();

    void Idle() override;
    void Run() override;
    void Dun() override;
    void Shot() override;
    void Death() override;

    // Health.
    void InitBlood();
    void ResetBlood();
    void DesBlood(const BulletData& data);
    void SetXuanYunBuff();
    void StopXunaYun();
    void Reverse();
    void ResetReverse();
    void SetBug(float time);
    void DeathSelf();
    void FUHUO();
    void FinishAddHp(int beishu);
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
    RobotBase* aimTarget() const;

    engine::RoutineHandle m_navTime;
    engine::RoutineHandle m_reverse;
    engine::RoutineHandle m_invincible;
    engine::RoutineHandle m_holdHint;
    std::vector<engine::RoutineHandle> m_stuns;
    int m_navTimeCount = 0;
};

} // namespace game
