/*
 * Carries the player through a battle as a chain of runs and stops on the nav mesh. A run's goal
 * is kept in startNavPos, and update() compares the position with it to detect arrival. The flags
 * isGotoNextBuff, isFinish and navRunTime tell which run is under way, so an arrival leads to a
 * crouch at cover, a search for cover at a new group, or the end-of-level healing and offers.
 * Bullets come in through DesBlood, a fatal one leads to DeathSelf, and FUHUO brings the player
 * back. Stun, reversal and invincibility are flags cleared by timed routines, which stop when the
 * game object is switched off.
 */
#include "game/player/Player.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Nativeutil.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletController.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/BattleEffects.h"
#include "game/frame/GameObjType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/Utils.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/BattleReports.h"
#include "game/level/BattleScreens.h"
#include "game/level/HealthBar.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/GunBase.h"
#include "game/player/RobotTarget.h"
#include "game/services/SDKManager.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

Player* Player::self = nullptr;

namespace {

NotificationCenter* hub() {
    return NotificationCenter::self;
}

// Without a notification center the message is dropped, so callers post without checking for one.
template <LocalMessageType Id, typename... Payload> void post(const Payload&... payloadAndSender) {
    if (hub()) {
        hub()->Post<Id>(payloadAndSender...);
    }
}

// Level and group both fall back to 1 when no LevelDesigner exists, which keeps the reports and
// table lookups below free of null checks.
int levelID() {
    return LevelDesigner::self ? LevelDesigner::self->LevelID : 1;
}
int levelGroup() {
    return LevelDesigner::self ? LevelDesigner::self->levelGroup : 1;
}

const std::vector<engine::Vec3>& groupPositions() {
    // The static empty list gives the function something lasting to return by reference when there
    // is no controller.
    static const std::vector<engine::Vec3> none;
    return BuffPostionController::self ? BuffPostionController::self->buffPositionList : none;
}

// The index is 0-based while levelGroup() counts from 1: levelGroup() - 1 is the current group's
// place and levelGroup() the entry after it. An index outside the list yields the origin.
engine::Vec3 groupPosition(int index) {
    const auto& list = groupPositions();
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return engine::Vec3(0);
    }
    return list[static_cast<size_t>(index)];
}

bool paused() {
    return BattleFlow::current && BattleFlow::current->pause;
}

} // namespace

void Player::configure(const nlohmann::json& s) {
    // A key absent from the settings keeps the member's present value. awake() copies Health into
    // startHp and maxHp, so a value set later would not reach them.
    Health = s.value("Health", Health);
    Bug = s.value("Bug", Bug);
}

// Publishes this player to the level, the bullets and the rest of the game, then looks up its
// parts. The children are found by exact name, and one that is absent leaves its reference empty,
// which the users of these references check for.
void Player::awake() {
    self = this;
    ILevelPlayer::current = this;
    BulletTarget::current = this;
    // startHp stays the base to which BattleStartHp() adds the upgrades, while maxHp is recomputed
    // by InitBlood().
    maxHp = startHp = Health;
    agent = gameObject().getComponent<engine::NavMeshAgent>();
    robotAnimator = gameObject().getComponentInChildren<engine::Animator>(true);
    buff.Clear();
    if (engine::Transform* t = transform().find("Tx_xuanyun")) {
        xuanyunBuff = &t->gameObject();
        t->gameObject().setActive(false);
    }
    mPlayerCurrentLVModel = PlayerCurrentLVModel{};
    if (engine::Transform* t = transform().find("zhiliao_fx")) {
        addHpEffect = &t->gameObject();
    }
    if (engine::Transform* t = transform().find("head")) {
        head = &t->gameObject();
    }
    if (engine::Transform* t = transform().find("gunPoint")) {
        gunPoint = &t->gameObject();
    }
}

void Player::start() {
    if (!hub()) {
        return;
    }
    hub()->AddObserver<LocalMessageType::EnvironmentDestroy>(this, [this](int32_t id) {
        // Destroyed scenery matters only if it is the cover the player runs to or holds.
        if (!CurrentNav || id != CurrentNav->EnvironmentID) {
            return;
        }
        CurrentNav->canNav = false;
        // On the final run startNavPos is the level's end, and a search for cover would overwrite
        // it.
        if (!navRunTime) {
            startRoutine(lookForCoverNextFrame());
        }
    });
}

void Player::onDestroy() {
    if (hub()) {
        // The observer's lambda holds this, so it has to leave the hub before the player is gone.
        hub()->RemoveObserver(this, LocalMessageType::EnvironmentDestroy);
    }
    // Each pointer is cleared only if it still names this player, so one that registered later
    // keeps its place.
    if (self == this) {
        self = nullptr;
    }
    if (ILevelPlayer::current == this) {
        ILevelPlayer::current = nullptr;
    }
    if (BulletTarget::current == this) {
        BulletTarget::current = nullptr;
    }
}

engine::Routine Player::lookForCoverNextFrame() {
    co_await engine::NextFrame{};
    // The stun goes before the run starts: a stun timer ending mid-run with isXuanYunDownUp set
    // would switch the state to Dun, and update() detects arrival at cover only in Run.
    StopXunaYun();
    startNavPos = SetDestination();
}

HealthBar* Player::healthBar() const {
    return gameObject().getComponent<HealthBar>();
}

void Player::showHealthBar(bool show) {
    if (HealthBar* bar = healthBar(); bar && bar->bar) {
        bar->bar->setActive(show);
    }
}

// ---------------------------------------------------------------- movement

void Player::StartGame() {
    SetPlayerModel();
    SDKManager::ReportLevelMessage(levelID(), GameState::start);
    transform().setLocalEulerAngles({0, -90, 0});
    targetRobot.reset();
    // Switched off while it is moved, which also ends routines still running from the previous
    // level.
    gameObject().setActive(false);
    transform().setPosition(groupPosition(levelGroup() - 1));
    gameObject().setActive(true);
    BattleReports::LevelNum(LevelNumScene::InBattle, levelID(), levelGroup(), LevelNumAction::PlacedAtStart);
    if (agent) {
        agent->setEnabled(true);
        // Warping puts the agent at the new place at once instead of leaving it to path there from
        // the old one.
        agent->warp(transform().position());
    }
    // Recomputes maxHp and clears isDeath but leaves Health alone, so health carries over from one
    // level to the next.
    InitBlood();
    isFinish = false;
    isGotoNextBuff = false;
    if (agent) {
        agent->setSpeed(kCoverRunSpeed);
    }
    navRunTime = false;
    showHealthBar(true);
    post<LocalMessageType::CC_PlayerArriveBuff>();
    // Both states are assigned directly rather than through SetState, so the level starts from
    // Idle whatever the last one ended in.
    mState = StateStype::Idle;
    lastStateType = StateStype::Idle;
    if (xuanyunBuff) {
        xuanyunBuff->setActive(false);
    }
    xuanyunState = false;
    ResetReverse();
    if (addHpEffect) {
        addHpEffect->setActive(false);
    }
    // Needs the object active again, since routines run on the player.
    startRoutine(delayedStart());
    UIManager::OpenView(ViewNames::GameHeadView, true);
    UIManager::OpenView(ViewNames::PlayerSkillViewModule, false);
}

// Waits for the end of the frame, so the health display and the first run to cover come after the
// rest of StartGame().
engine::Routine Player::delayedStart() {
    co_await engine::EndOfFrame{};
    post<LocalMessageType::CC_SHOW_HEALTH>(true, this);
    startNavPos = SetDestination();
}

// Sends the player to the cover point chosen for its present position and returns that point,
// which callers keep as startNavPos. With no point to go to, state, cover and agent stay as they
// were and the zero vector comes back.
engine::Vec3 Player::SetDestination() {
    NavBase* nav = NavPositionController::self
                       ? NavPositionController::self->GetPlayerNav(transform().position())
                       : nullptr;
    if (!nav) {
        return engine::Vec3(0);
    }
    SetState(StateStype::Run);
    CurrentNav = nav;
    nav->haveRole = true;
    SetAgentDestination(nav->transform().position());
    return nav->transform().position();
}

void Player::SetAgentDestination(const engine::Vec3& p) {
    if (agent) {
        agent->setDestination(p);
    }
    // A new destination restarts the watchdog, so the count covers one run and not the sum of
    // several.
    stopWatchdog();
    m_navTime = startRoutine(navTime());
}

void Player::stopWatchdog() {
    stopRoutine(m_navTime);
}

engine::Routine Player::navTime() {
    m_navTimeCount = 0;
    for (;;) {
        co_await engine::WaitForSeconds{1.0f};
        // The count is raised once a second and must exceed 15, so the report goes out at the 16th
        // tick. The routine then ends, which limits it to one report per run.
        if (++m_navTimeCount > kRunWatchdogSeconds) {
            BattleReports::LevelNum(LevelNumScene::SlowRun, levelID(), levelGroup(), LevelNumAction::None);
            co_return;
        }
    }
}

RobotTarget* Player::aimTarget() const {
    if (!IRobotAim::current) {
        return nullptr;
    }
    return IRobotAim::current->GetRoobt().obj.get();
}

// Reached from update() at a cover point. The player turns to its own target if that robot is in
// the Shot state, otherwise to the robot the aim has picked, and keeps its facing if there is
// neither.
void Player::ArriveNav() {
    RobotTarget* face =
        targetRobot && targetRobot->mState == StateStype::Shot ? targetRobot.get() : aimTarget();
    if (face) {
        TurnToward(face->transform().position(), 0.3f);
    }
    SetState(StateStype::Dun);
    post<LocalMessageType::CC_PlayerArriveNav>();
    // Rising takes a fresh press. A finger held down through the run does nothing here, so the hint
    // says again what does.
    if (!reverseState && services().input().pointerHeld()) {
        // Stops a hint still waiting from an earlier arrival, so two cannot open the view one
        // after the other.
        stopRoutine(m_holdHint);
        m_holdHint = startRoutine(holdHint());
    }
}

engine::Routine Player::holdHint() {
    co_await engine::WaitForSeconds{kHoldHintDelay};
    // Still crouched with the finger still down (a fresh press would have raised it), and not on a button.
    if (mState == StateStype::Dun && !reverseState && !isDeath && services().input().pointerHeld() &&
        !engine::uiSystem(scene()).isPointerOverUI(scene())) {
        UIManager::OpenView(ViewNames::NewPlayerTipsViewModule, true);
    }
}

void Player::ArriveBuff() {
    // DesBlood ignores hits while this flag is set, so the player can be hurt again from here on.
    // Clearing it also makes the next arrival count as reaching cover.
    isGotoNextBuff = false;
    startNavPos = SetDestination();
    BattleReports::LevelNum(LevelNumScene::InBattle, levelID(), levelGroup(), LevelNumAction::ArrivedAtGroup);
    post<LocalMessageType::CC_PlayerArriveBuff>();
}

// Starts the run to the next group and returns its estimated length in seconds. levelGroup() must
// already be the new group: with 3, group 2 is reported and paid, and the goal is list index 2.
float Player::SetNextGroup() {
    const int group = levelGroup();
    BattleReports::LevelNum(LevelNumScene::InBattle, levelID(), group - 1, LevelNumAction::GroupCleared);
    AddMoney(levelID(), group - 1);
    // A stun still running would otherwise reach into the run and could end it in a crouch.
    StopXunaYun();
    if (agent) {
        agent->setSpeed(kGroupRunSpeed);
    }
    isGotoNextBuff = true;
    startNavPos = groupPosition(group - 1);
    SetState(StateStype::Run);
    SetAgentDestination(startNavPos);
    // Straight-line distances, so a path with detours takes longer than the estimate.
    const float d2 = glm::length(transform().position() - startNavPos);
    float d1 = 0;
    if (NavPositionController::self) {
        // Adds the leg from the group's position to a cover point, or nothing if none is found.
        // With 24 units to the group, 12 more to cover and a speed of 12, the result is 3 seconds.
        if (NavBase* next = NavPositionController::self->GetPlayerNav(transform().position())) {
            d1 = glm::length(startNavPos - next->transform().position());
        }
    }
    const float speed = agent ? agent->speed() : kGroupRunSpeed;
    return (d1 + d2) / speed;
}

// Starts the last run of the level. There is no following group to trigger SetNextGroup(), so the
// current group is paid here.
void Player::SetEndPosition() {
    StopXunaYun();
    ResetReverse();
    AddMoney(levelID(), levelGroup());
    if (agent) {
        agent->setSpeed(kGroupRunSpeed);
        agent->resetPath();
    }
    // The list holds one place beyond the last group: with group 3 the goal is index 3, the fourth
    // entry.
    startNavPos = groupPosition(levelGroup());
    if (engine::GameObject* pickup =
            PoolManager::GetGameObject(scene(), GameObjType::PowerupSolidHealth, false)) {
        // Kept so that whichever way the level ends, the pickup can be handed back to the pool.
        buffObj = pickup;
        pickup->transform().setPosition(startNavPos + engine::Vec3(0, 1, 0));
        pickup->transform().setLocalEulerAngles({-90, 0, 0});
    }
    SetAgentDestination(startNavPos);
    // Moves the arrival test from update()'s wide check to CheckFinishNavState() and makes
    // DesBlood ignore hits until the end is reached.
    navRunTime = true;
    isFinish = true;
    SetState(StateStype::Run);
}

// Works out the coins for one cleared group, adds them to currentMoney and passes the gain, not
// the total, to the display.
void Player::AddMoney(int level, int group) {
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    const Level_RobotDesigner* row = tables.GetLevel_RobotDesignerModelInstance().GetElementById(level);
    const int robots = row ? groupRobotCount(*row, group) : 0;
    const int veteran = PlayerDataModule::GetInt(PlayerDataKey::player_max_level_NewUser, 0);
    int amount = 0;
    // Levels outside 1 to 10000 pay nothing.
    if (levelID() >= 1 && levelID() <= 10000) {
        auto& rnd = services().device().random();
        // The key is set to 1 when a level is first finished. From then on the pay is the number
        // of robots times a random rate from the level's row, so 5 robots at a rate of 4 give 20.
        // A missing row gives 0.
        if (veteran != 0) {
            const Level_LevelID* lv = tables.GetLevel_LevelIDModelInstance().GetElementById(levelID());
            const int c = lv ? rnd.range(lv->r_min, lv->r_max) : 0;
            amount = robots * c;
        } else {
            // Before that the robot count plays no part, and the group gives 35 or 36.
            amount = rnd.range(kNewPlayerCoinsMin, kNewPlayerCoinsEnd);
        }
    }
    currentMoney += static_cast<float>(amount);
    if (IMoneyDisplay* display = MoneyDisplay()) {
        display->SetMoney(amount);
    }
}

// A crouching player accepts the given robot whatever it had before. In other states the present
// target is kept for as long as it is in the Shot state, and with no target nothing is taken on.
void Player::SetTargetRobot(RobotTarget* robot) {
    if (mState == StateStype::Dun) {
        targetRobot = robot;
    }
    if (targetRobot && targetRobot->mState != StateStype::Shot) {
        targetRobot = robot;
    }
}

void Player::RemoveTarget(RobotTarget* robot) {
    // A robot that is not the current target leaves the target untouched.
    if (targetRobot.get() == robot) {
        targetRobot.reset();
    }
}

void Player::Idle() {
    if (robotAnimator) {
        robotAnimator->play("Idle");
    }
}

void Player::Run() {
    isShoot = false;
    if (robotAnimator) {
        robotAnimator->play("run");
    }
}

void Player::Dun() {
    isShoot = false;
    if (robotAnimator) {
        // The clip depends on where the crouch starts from: out of a run, or down from standing.
        // Coming from another state, the animation is left as it is.
        if (lastStateType == StateStype::Run) {
            robotAnimator->play("run_dun");
        } else if (lastStateType == StateStype::Shot || lastStateType == StateStype::Idle) {
            robotAnimator->play("Idle_dun");
        }
    }
    // The message follows the crouch by one second. The lambda captures nothing of the player.
    scene().tweens().delayedCall(
        1.0f, [] { post<LocalMessageType::CC_PLAYER_DONW>(); }, true);
}

void Player::Shot() {
    if (robotAnimator) {
        robotAnimator->play("Idle");
    }
    // Drops the call still pending from an earlier rise, so quick presses leave a single one.
    tt.kill(false);
    tt = scene().tweens().delayedCall(
        0.05f,
        [this] {
            // The target is read when the delay ends, not when the player rises, and is announced
            // before isShoot turns on.
            post<LocalMessageType::CC_CURRENT_ROBOT>(aimTarget(), this);
            isShoot = true;
        },
        true);
}

// The state itself does nothing; DeathSelf() handles the reports, the views and switching the
// object off.
void Player::Death() {}

void Player::update() {
    if (paused()) {
        return;
    }
    if (BattleFlow::debugKeys) {
        auto& in = services().input();
        if (in.keyDown(engine::Key::O)) {
            DeathSelf();
        }
        if (in.keyDown(engine::Key::R)) {
            Reverse();
        }
    }
    const engine::Vec3 p = transform().position();
    // Arrival is a box of 1 unit either way on x and z with height ignored: for a goal at x 10, z
    // 4, a player at 9.2, 4.9 has arrived. The final run is left out, as it has its own, tighter
    // check.
    if (mState == StateStype::Run && !navRunTime && std::fabs(p.x - startNavPos.x) <= 1.0f &&
        std::fabs(p.z - startNavPos.z) <= 1.0f) {
        stopWatchdog();
        if (!isFinish) {
            // The flag separates reaching a group's position, from where cover is still to be
            // found, from reaching the cover itself.
            if (isGotoNextBuff) {
                ArriveBuff();
            } else {
                ArriveNav();
            }
        }
    }
    // A player who died on the way does not finish the level.
    if (!isDeath && navRunTime) {
        CheckFinishNavState();
    }
}

// Ends the level once the player stands within 0.05 of its end on x and z. It then picks one way
// on: results at a chapter's end, a bonus offer, a heal offer, or a plain heal and the next level.
void Player::CheckFinishNavState() {
    const engine::Vec3 p = transform().position();
    if (std::fabs(p.x - startNavPos.x) > 0.05f || std::fabs(p.z - startNavPos.z) > 0.05f) {
        return;
    }
    stopWatchdog();
    UIManager::CloseView(ViewNames::GameHeadView);
    UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    // Cleared at once, so update() does not come back here in the next frame.
    navRunTime = false;
    if (agent) {
        // StartGame() enables the agent again for the next level.
        agent->setEnabled(false);
    }
    BattleReports::LevelNum(LevelNumScene::InBattle, levelID(), levelGroup(),
                            LevelNumAction::ReachedLevelEnd);
    BattleReports::LevelNum(LevelNumScene::InBattle, levelID(), levelGroup(), LevelNumAction::GroupCleared);
    SetState(StateStype::Idle);
    if (engine::GameObject* pickup = buffObj.get()) {
        PoolManager::Recovery(GameObjType::PowerupSolidHealth, pickup);
    }
    buffObj.reset();
    if (AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::HealthPackPickup, transform().position());
    }
    SDKManager::ReportLevelMessage(levelID(), GameState::finish);
    // Marks the player as having finished a level, which switches AddMoney() to the table's rates.
    PlayerDataModule::SetInt(PlayerDataKey::player_max_level_NewUser, 1);

    // The level's place in its chapter, where 0 is the last level.
    const int k = levelID() % LevelDesigner::kLevelsPerChapter;
    if (k == 0) {
        CompeleteGame();
        return;
    }
    // The share of health left decides the offer. At 90 of 200 it is 0.45: too low for the bonus
    // offer, yet above the low mark of 0.2, so the heal offer doubles instead of tripling.
    const float r = maxHp > 0 ? static_cast<float>(Health) / static_cast<float>(maxHp) : 0.0f;
    const bool ready = SDKManager::IsRewardedVideoReady();
    // A chapter's first level takes this branch whatever the health.
    if (k == 1 || r > kBuffOfferHealth) {
        // Without the buff offer in the build, the player is healed and goes on as if no advert were ready.
        if (ready && ScreenAvailable(ViewNames::RandomBuffView)) {
            // The level's heal is the player's whatever they answer the bonus offer.
            HealAfterLevel(1);
            UIManager::OpenView(ViewNames::RandomBuffView, true);
            return;
        }
        BattleReports::Ads(static_cast<int>(AdsScenes::buffAd), AdsAction::OfferedNotReady, levelID());
        // Heals once and moves on by itself, as no view is open to do it.
        FinishAddHp(1);
        return;
    }
    const bool low = r <= kLowHealth;
    if (ready && HealOffer()) {
        UIManager::OpenView(ViewNames::AddHpView, true);
        // Asked for again after the view has been opened, and checked again before use.
        if (IHealOffer* offer = HealOffer()) {
            const Level_LevelID* lv =
                Singleton<LocalModelManager>::GetSingleton().GetLevel_LevelIDModelInstance().GetElementById(
                    levelID());
            const int addHp = PlayerModel::self ? PlayerModel::self->addHp : 0;
            // The base heal matches the one in HealAfterLevel(): with 10 from upgrades and 30 from
            // the level it is 10 + 30 + 20 = 60. The last argument is the multiplier, 3 at low
            // health and otherwise 2.
            offer->InitData(addHp + (lv ? lv->recover_hp : 0) + kBaseHeal, k, low ? 3 : 2);
        }
        return;
    }
    // Two scene numbers per level of the chapter, the second for low health. k is at least 2 here,
    // so level 2 gives offsets 0 and 1, and level 3 gives 2 and 3.
    const int scenes = static_cast<int>(AdsScenes::level2Ad_2) + (k - 2) * 2 + (low ? 1 : 0);
    BattleReports::Ads(scenes, AdsAction::OfferedNotReady, 0);
    FinishAddHp(1);
}

// Swaps the gun in hand for the one in use. The row and the template are both checked before the
// old gun is destroyed, so a failed lookup leaves the player armed as before.
void Player::SetPlayerModel() {
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    const int gunID = PlayerModel::self ? PlayerModel::self->currentGunID : 1;
    const PlayerGuns_SkillPoint* row = tables.GetPlayerGuns_SkillPointModelInstance().GetElementById(gunID);
    if (!row) {
        engine::logError(
            "Player: no PlayerGuns_SkillPoint row {} for the gun in use; the player keeps its gun.", gunID);
        return;
    }
    auto tpl = ResourcesManager::Load<engine::Template>(std::string("Prefabs/Gun/") + row->prefabname);
    if (!tpl) {
        engine::logError("Player: gun template 'Prefabs/Gun/{}' is missing; the player keeps its gun.",
                         row->prefabname);
        return;
    }
    engine::GameObject* point = gunPoint ? gunPoint.get() : &gameObject();
    if (engine::Transform* old = point->transform().child(0)) {
        scene().destroy(&old->gameObject());
    }
    engine::GameObject* g = tpl->instantiate(scene(), &point->transform());
    if (!g) {
        return;
    }
    // Zero offset and no rotation relative to the parent, whatever placement the template was
    // saved with.
    g->transform().setLocalPosition({0, 0, 0});
    g->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
    gun = g->getComponent<GunBase>();
    // The gun's first child becomes bulletPosition, so the order of children in a gun template
    // matters.
    if (engine::Transform* muzzle = g->transform().child(0)) {
        bulletPosition = &muzzle->gameObject();
    }
}

// ---------------------------------------------------------------- health

int Player::BattleStartHp() const {
    return startHp + (PlayerModel::self ? PlayerModel::self->hp : 0);
}

void Player::InitBlood() {
    // The battle's own bonus is added on top, so a recount in the next level keeps what AddMaxHp()
    // gave.
    maxHp = BattleStartHp() + mPlayerCurrentLVModel.hp;
    isDeath = false;
}

void Player::ResetBlood() {
    // The bonuses are cleared before InitBlood(), which would otherwise count them into the new
    // maximum. Health is then filled to that maximum.
    mPlayerCurrentLVModel.InitData();
    InitBlood();
    if (HealthBar* bar = healthBar()) {
        bar->SetDefaultHealth(static_cast<float>(maxHp));
    }
    currentMoney = 0;
    Health = maxHp;
    buff.SetData(0, 0, 0);
}

// Shows a floating number for damage or healing. The world point 2 units above the player is
// projected to the screen; a heal appears right there, while BloodTextManager chooses the place
// for damage.
void Player::showNumber(int value, bool heal, bool red) {
    engine::GameObject* g = BloodTextManager::GetGameObject(scene(), red);
    if (!g) {
        return;
    }
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        const engine::Vec3 s = cam->worldToScreenPoint(transform().position() + engine::Vec3(0, 2.0f, 0));
        g->transform().setPosition(heal ? engine::Vec3(s.x, s.y, 0)
                                        : BloodTextManager::Place(scene(), this, s));
    }
    if (auto* number = g->getComponent<BloodText>()) {
        if (heal) {
            number->AddBlood(value);
        } else {
            number->SetDesBlood(value, true, red, BloodKind::Taken);
        }
    }
}

void Player::DesBlood(const BulletData& data) {
    // No damage on the way to the next group or to the level's end, nor while Bug or the timed
    // shield is on.
    if (Bug || navRunTime || isGotoNextBuff || invincible) {
        return;
    }
    const int def = (PlayerModel::self ? PlayerModel::self->def : 0) + mPlayerCurrentLVModel.def;
    // Defence takes off points one for one, but a hit costs at least 1: power 30 against 12 does
    // 18, and power 10 against 12 still does 1.
    const int damage = std::max(data.Power - def, 1);
    // Health stops at 0: a hit landing on a dead player changes nothing the screens show.
    Health = std::max(Health - damage, 0);
    showNumber(damage, false, data.id == 2);
    // One shake at a time: a second one started inside the first would come to rest off the camera's place.
    BattleEffects::KickCamera(scene(), 0.15f, 0.2f);
    Nativeutil::Haptic(engine::HapticType::Failure);
    if (AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::behit_boy, transform().position());
    }
    if (Health <= 0) {
        // Stored before DeathSelf(), which sends the reports on the death.
        killedByRole = data.shooterRole;
        DeathSelf();
    }
}

// Styles other than these two have no effect beyond the damage.
void Player::TakeBulletEffect(BulletStyle style) {
    if (style == BulletStyle::Immobilize) {
        SetXuanYunBuff();
    } else if (style == BulletStyle::Reverse) {
        Reverse();
    }
}

engine::Vec3 Player::TargetPosition() const {
    return transform().position();
}

void Player::SetXuanYunBuff() {
    // Damage is applied before the effect, so a bullet that kills does not stun as well.
    if (Health <= 0) {
        return;
    }
    xuanyunState = true;
    if (xuanyunBuff) {
        xuanyunBuff->setActive(true);
    }
    // Stuns that ran out leave the list, so it holds only the running ones and keeps its room.
    std::erase_if(m_stuns,
                  [this](const engine::RoutineHandle& h) { return !scene().routines().isRunning(h); });
    m_stuns.push_back(startRoutine(stunTimer()));
}

engine::Routine Player::stunTimer() {
    co_await engine::WaitForSeconds{kStunSeconds};
    if (xuanyunBuff) {
        xuanyunBuff->setActive(false);
    }
    xuanyunState = false;
    // A crouch put off during the stun is carried out now that it is over.
    if (isXuanYunDownUp) {
        SetState(StateStype::Dun);
        isXuanYunDownUp = false;
    }
}

// Ends the stun early. Unlike the timer running out, it discards the put-off crouch, because the
// callers go on to set a state of their own.
void Player::StopXunaYun() {
    if (!xuanyunState || m_stuns.empty()) {
        return;
    }
    for (auto& h : m_stuns) {
        stopRoutine(h);
    }
    m_stuns.clear();
    if (xuanyunBuff) {
        xuanyunBuff->setActive(false);
    }
    xuanyunState = false;
    isXuanYunDownUp = false;
}

void Player::Reverse() {
    reverseState = true;
    // A new hit restarts the full time instead of adding to it: hits at 0 and 3 seconds end the
    // reversal at 8.
    stopRoutine(m_reverse);
    m_reverse = startRoutine(reverseTimer());
}

engine::Routine Player::reverseTimer() {
    co_await engine::WaitForSeconds{kReverseSeconds};
    reverseState = false;
}

void Player::ResetReverse() {
    stopRoutine(m_reverse);
    reverseState = false;
}

// Works on invincible and leaves the separate Bug flag alone.
void Player::SetBug(float time) {
    // The old timer has to stop first: its guard clears invincible on the way out and would take
    // down the new shield if it ended later.
    stopRoutine(m_invincible);
    m_invincible = startRoutine(invincibleTimer(time));
}

engine::Routine Player::invincibleTimer(float time) {
    // The shield lasts exactly as long as its timer, however the timer ends: running out, a new
    // press, or the player switched off meanwhile (home from the pause, a chapter's end, the next
    // level), which stops the timer without ever resuming it.
    struct ShieldDown {
        bool& invincible;
        ~ShieldDown() { invincible = false; }
    };
    invincible = true;
    // The guard lives in the routine's own frame, so its destructor runs when that frame is
    // destroyed as well as at a normal end.
    const ShieldDown down{invincible};
    co_await engine::WaitForSeconds{time};
}

void Player::reportPower(int scenes) {
    const int gunID = PlayerModel::self ? PlayerModel::self->currentGunID : 1;
    // A report only looks: the levels are read without storing anything in a fresh game.
    const int gunLevel = GearLevels::GunLevel(gunID);
    const int armour = GearLevels::ArmourLevel();
    BattleReports::LevelPower(scenes, levelID(), levelGroup(),
                              PlayerModel::self ? PlayerModel::self->SkillPoint : 0, gunLevel, armour);
}

// Both a fatal hit and the debug key come here. It ends the stun and reversal, reports the fall,
// then either offers a revival or resets the level.
void Player::DeathSelf() {
    StopXunaYun();
    ResetReverse();
    SetState(StateStype::Death);
    // Later hits on a dead player also reach this method; stopping here keeps reports and views
    // from being repeated.
    if (isDeath) {
        return;
    }
    isShoot = false;
    isDeath = true;
    reportPower(LevelPowerScene::Fell);
    BattleReports::LevelNum(LevelNumScene::BattleEnd, levelID(), levelGroup(), LevelNumAction::Fell);
    engine::GameObject* self = &gameObject();
    if (ReviveAllowed()) {
        scene().tweens().delayedCall(
            0.4f,
            [this, self] {
                UIManager::OpenView(ViewNames::SituResultView, true);
                showHealthBar(false);
                if (BattleFlow::current) {
                    BattleFlow::current->SetGamePause(true);
                }
                // The object is switched off after the delay, which belongs to the scene's tweens
                // and not to the player's routines.
                self->setActive(false);
            },
            true);
        return;
    }
    if (BattleFlow::current) {
        // With no revival on offer the level is reset at once, and the player disappears 0.3
        // seconds later.
        BattleFlow::current->ResetLevel();
    }
    scene().tweens().delayedCall(
        0.3f,
        [this, self] {
            if (engine::GameObject* pickup = buffObj.get()) {
                PoolManager::Recovery(GameObjType::PowerupSolidHealth, pickup);
                buffObj.reset();
            }
            self->setActive(false);
        },
        true);
}

// Returns the fallen player to the place where it died, with full health. It resumes either the
// crouch or the run it was in.
void Player::FUHUO() {
    ResetReverse();
    StopXunaYun();
    reportPower(LevelPowerScene::Revived);
    BattleReports::LevelNum(LevelNumScene::BattleStart, levelID(), levelGroup(), LevelNumAction::Revived);
    showHealthBar(true);
    isDeath = false;
    isShoot = false;
    gameObject().setActive(true);
    // Invincible for 1.5 s once back: its timer runs on the player, so only after it is active again.
    SetBug(kReviveInvincibleSeconds);
    if (xuanyunBuff) {
        xuanyunBuff->setActive(false);
    }
    xuanyunState = false;
    UIManager::OpenView(ViewNames::GameHeadView, true);
    UIManager::OpenView(ViewNames::PlayerSkillViewModule, false);
    // A group cleared while the player lay dead (its last robot fell to a round still in flight)
    // left a run to the next position waiting: the revived player takes it up rather than crouch
    // on at a cleared cover with nothing left to fight.
    const bool runWaiting = isGotoNextBuff || isFinish;
    if (!runWaiting && (lastStateType == StateStype::Dun || lastStateType == StateStype::Shot)) {
        // The state is assigned directly, so the crouch clip and the delayed message that Dun()
        // would bring are issued here by hand.
        mState = StateStype::Dun;
        lastStateType = StateStype::Run;
        if (robotAnimator) {
            robotAnimator->play("Idle_dun");
        }
        scene().tweens().delayedCall(
            1.0f, [] { post<LocalMessageType::CC_PLAYER_DONW>(); }, true);
    } else {
        mState = StateStype::Run;
        lastStateType = StateStype::Dun;
        if (robotAnimator) {
            robotAnimator->play("run");
        }
        // startNavPos still holds the goal from before the death, so the run goes on to the same
        // place with a fresh watchdog.
        SetAgentDestination(startNavPos);
    }
    Health = maxHp;
}

void Player::restartHealEffect() {
    if (engine::GameObject* fx = addHpEffect.get()) {
        // Off and on again, so the effect plays from its start even if it was still showing.
        fx->setActive(false);
        fx->setActive(true);
    }
}

void Player::HealAfterLevel(int beishu) {
    restartHealEffect();
    const Level_LevelID* lv =
        Singleton<LocalModelManager>::GetSingleton().GetLevel_LevelIDModelInstance().GetElementById(
            levelID());
    // With 10 from upgrades, 30 from the level's row and the base 20, a factor of 2 gives 120. The
    // number shows the full 120 even when the maximum lets less of it through.
    const int amount =
        beishu * ((PlayerModel::self ? PlayerModel::self->addHp : 0) + (lv ? lv->recover_hp : 0) + kBaseHeal);
    showNumber(amount, true, false);
    Health = std::min(maxHp, Health + amount);
}

void Player::FinishAddHp(int beishu) {
    HealAfterLevel(beishu);
    // The wait leaves the heal effect and number on screen before the next level loads.
    scene().tweens().delayedCall(
        1.3f,
        [] {
            if (BattleFlow::current) {
                BattleFlow::current->GoToNextLv();
            }
        },
        true);
}

void Player::AddMaxHp(int value) {
    maxHp += value;
    // Recorded in the battle's bonuses too, so InitBlood() arrives at the same maximum until
    // ResetBlood() clears them.
    mPlayerCurrentLVModel.hp += value;
    if (HealthBar* bar = healthBar()) {
        bar->SetDefaultHealth(static_cast<float>(maxHp));
    }
    // Current health rises by the same amount: 150 of 200 with a bonus of 30 becomes 180 of 230.
    Health += value;
    showNumber(value, true, false);
    if (AudioManager::self) {
        AudioManager::self->PlayAudioClicp(SoundName::HealthPackPickup, transform().position());
    }
    restartHealEffect();
}

// Closes a chapter as won: reports go out first, then the player, bullets and battle views are put
// away and the results are shown.
void Player::CompeleteGame() {
    isShoot = false;
    post<LocalMessageType::CC_SHOW_HEALTH>(false, this);
    reportPower(LevelPowerScene::Won);
    BattleReports::LevelNum(LevelNumScene::BattleEnd, levelID(), levelGroup(),
                            ReviveAllowed() ? LevelNumAction::WonWithRevivalLeft
                                            : LevelNumAction::WonWithoutRevival);
    if (engine::GameObject* pickup = buffObj.get()) {
        PoolManager::Recovery(GameObjType::PowerupSolidHealth, pickup);
        buffObj.reset();
    }
    gameObject().setActive(false);
    if (BulletController::self) {
        BulletController::self->ClearBullet();
    }
    UIManager::CloseView(ViewNames::GameHeadView);
    UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    // Set before the results open, so the outcome is already in place for them.
    BattleFlow::outcome = BattleOutcome::Won;
    ShowResults(true, true);
}

void Player::ReturnHomeView() {
    isShoot = false;
    // TargetDead() now answers true, so the player counts as dead for the bullets until
    // InitBlood() clears the flag at the next start.
    isDeath = true;
    if (engine::GameObject* pickup = buffObj.get()) {
        PoolManager::Recovery(GameObjType::PowerupSolidHealth, pickup);
        buffObj.reset();
    }
    gameObject().setActive(false);
}

} // namespace game
