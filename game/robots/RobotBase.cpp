/*
 * Holds what the robot kinds share, from being built to being put back in the pool. Init builds
 * the model and subscribes to messages, SetRobotModel and AddBuffer store the table data, and
 * StartGame turns that data into health and speed. Messages from the hub then drive aiming marks,
 * permission to fire and the search for new cover, while DesBlood takes the hits. Death in battle
 * arrives through the health bar's OnDeath event and DeathSelf. Since robots are pooled, Init may
 * run again on the same object, so it replaces what an earlier life left behind.
 */
#include "game/robots/RobotBase.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tweens/Tween.h"
#include "game/audio/AudioManager.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/frame/BattleEffects.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/level/HealthBar.h"
#include "game/level/HealthBarEventHandler.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

constexpr const char* kHead = "root/Hips/Spine_01/Spine_02/Spine_03/Spine_04/Neck_01/Neck_02/Head";
constexpr const char* kMuzzle = "root/Hips/Spine_01/Spine_02/Spine_03/Spine_04/Clavicle_R/Shoulder_R/Elbow_R/"
                                "Hand_R/Pt_Gun/Gun_a/qiangkou";

// The model's body is built of parts: those named "Skin..." wear the robot's material, those named
// "Accent..." its accent colour (the material's "_AccentColor") with the material's rim light, those
// named "Glow..." (the visor) shine in a light tint of the accent; the rest keep their own colours.
void PaintModel(engine::GameObject& body, const std::shared_ptr<engine::Material>& material) {
    const engine::Color accent = material->getColor("_AccentColor", material->color());
    // Moves each channel 45 percent of the way to white: 0.2 becomes 0.2 + 0.8 * 0.45 = 0.56.
    const engine::Color glow{accent.r + (1.0f - accent.r) * 0.45f, accent.g + (1.0f - accent.g) * 0.45f,
                             accent.b + (1.0f - accent.b) * 0.45f, 1.0f};
    for (auto* mesh : body.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const std::string& name = mesh->gameObject().name();
        // rfind with position 0 can only match at the start, so this is a prefix test.
        if (name.rfind("Skin", 0) == 0) {
            mesh->setSharedMaterial(material);
        } else if (name.rfind("Accent", 0) == 0) {
            // Accent parts take only the shader and colours, where Skin parts above are given the
            // robot's material itself.
            mesh->material().setShader(material->shader());
            mesh->material().setColor(accent);
            if (material->hasProperty("_RimColor")) {
                mesh->material().setColor("_RimColor", material->getColor("_RimColor"));
            }
        } else if (name.rfind("Glow", 0) == 0) {
            mesh->material().setShader(engine::Material::kUnlitObjectShader);
            mesh->material().setColor(glow);
            mesh->castShadows = false;
        }
    }
}

// A hit flashes the body this share of white for this long.
constexpr float kHitFlash = 0.85f;
constexpr float kHitFlashSeconds = 0.08f;
// The wreck's parts fly for this long, within the time before the robot is put away.
constexpr float kBreakSeconds = 0.6f;

// Every robot the messages name is a robot of the spawner; null stays null.
RobotBase* robotOf(RobotTarget* target) {
    return static_cast<RobotBase*>(target);
}

} // namespace

int RobotBase::CurrentLevel() {
    // Without a LevelDesigner the level counts as 1, which also makes EarlyLevel true.
    return LevelDesigner::self ? LevelDesigner::self->LevelID : 1;
}

bool RobotBase::EarlyLevel() {
    const int level = CurrentLevel();
    return level >= 1 && level <= 3;
}

const char* RobotBase::HeadBonePath() const {
    return kHead;
}
const char* RobotBase::MuzzleBonePath() const {
    return kMuzzle;
}

void RobotBase::configure(const nlohmann::json& s) {
    // When set, DesBlood ignores every hit on this robot.
    bug = s.value("bug", bug);
}

void RobotBase::start() {
    // The flag keeps the listener from being added twice, which would run DeathSelf twice for one
    // event.
    if (mHealthBarEventHandler && !m_deathWired) {
        m_deathWired = true;
        // The listener holds a Ref rather than a bare pointer, so an event that comes after the
        // robot is gone does nothing.
        engine::Ref<RobotBase> self(this);
        mHealthBarEventHandler->OnDeath.AddListener([self] {
            if (RobotBase* r = self.get()) {
                r->DeathSelf();
            }
        });
    }
}

void RobotBase::onDestroy() {
    // The hub's callbacks capture this robot by bare pointer, so they must not outlive it.
    withdrawMessages();
}

bool RobotBase::PlayerDead() const {
    // A missing player counts as dead, so callers can stop on this test before they touch
    // Player::self.
    return !Player::self || Player::self->isDeath;
}

float RobotBase::DistanceToPlayer() const {
    return Player::self ? glm::length(Player::self->transform().position() - transform().position()) : 0.0f;
}

void RobotBase::Idle() {
    if (robotAnimator) {
        robotAnimator->play("Idle");
    }
}

void RobotBase::Run() {
    if (robotAnimator) {
        robotAnimator->play(RunAnimation());
    }
}

void RobotBase::Dun() {
    if (robotAnimator) {
        robotAnimator->play("dun");
    }
}

void RobotBase::Shot() {
    if (Player::self) {
        // A robot going into its firing pose also offers itself to the player as a target.
        Player::self->SetTargetRobot(this);
    }
    if (robotAnimator) {
        robotAnimator->play(ShotAnimation());
    }
}

void RobotBase::Death() {
    if (robotAnimator) {
        robotAnimator->play("death");
    }
    // Its subscriptions go with it, so no later message would take the marker off a dead robot.
    showMarker(false);
    withdrawMessages();
}

// Prepares a robot fresh from the pool: finds its components, builds the model and marker anew,
// and subscribes to messages. It must run before SetRobotModel and SetStartPosition, which use the
// health bar and agent found here.
void RobotBase::Init(const Robot_role& role) {
    agent = gameObject().getComponent<engine::NavMeshAgent>();
    mHealthBar = gameObject().getComponent<HealthBar>();
    mHealthBarEventHandler = gameObject().getComponent<HealthBarEventHandler>();

    // A reused robot still carries the model of its former life, with any broken parts that
    // BreakApart hung under it.
    if (engine::GameObject* old = m_model.get()) {
        scene().destroy(old);
    }
    auto tpl = ResourcesManager::Load<engine::Template>("Prefabs/Role/robot/juese_" + role.mesh);
    if (engine::GameObject* model = tpl ? tpl->instantiate(scene(), &transform()) : nullptr) {
        model->transform().setLocalPosition({0, 0, 0});
        model->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
        m_model = model;
        // If the material can't be loaded, the model keeps the look of its template and m_accent
        // stays as it was.
        if (auto material =
                engine::Material::load(services().resources(), "Prefabs/Role/Materials/" + role.material)) {
            if (engine::Transform* first = model->transform().child(0)) {
                PaintModel(first->gameObject(), material);
            }
            m_accent = material->getColor("_AccentColor", material->color());
        }
        robotAnimator = model->getComponentInChildren<engine::Animator>(true);
        if (engine::Transform* h = model->transform().find(HeadBonePath())) {
            head = &h->gameObject();
        }
        // Without this bone, shots and sight checks start from the robot's own position.
        if (engine::Transform* m = model->transform().find(MuzzleBonePath())) {
            bulletPosition = &m->gameObject();
        }
    } else {
        engine::logError("Robot: model 'Prefabs/Role/robot/juese_{}' of Robot_role row {} is missing or "
                         "could not be built.",
                         role.mesh, role.id);
    }
    if (engine::GameObject* old = Jiantou.get()) {
        scene().destroy(old);
    }
    auto marker = ResourcesManager::Load<engine::Template>("Prefabs/Role/Jiantou");
    if (engine::GameObject* j = marker ? marker->instantiate(scene(), &transform()) : nullptr) {
        j->transform().setLocalPosition(MarkerPosition());
        j->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
        j->transform().setLocalScale(engine::Vec3(MarkerScale()));
        // The marker stays hidden until CurrentRobot is called with this robot.
        j->setActive(false);
        Jiantou = j;
    }
    ReceiveMessages();
    // A reused robot must wait for CC_PlayerArriveBuff again before it may fire.
    canShot = false;
}

// Copies the rows into the robot, so later reads need no table. A null row leaves the stored value
// unchanged, and the readers of mRobot_role have a default for when there is none.
void RobotBase::SetRobotModel(const Robot_anim* anmi, const Robot_gun* gunmodel, const Robot_role* role) {
    if (anmi) {
        mRobot_anim = *anmi;
    }
    if (gunmodel) {
        mRobot_gun = *gunmodel;
    }
    if (role) {
        mRobot_role = *role;
    }
    if (mHealthBar) {
        mHealthBar->isPlayer = false;
        mHealthBar->type = role ? role->type : 0;
    }
}

// Only stores the bonuses. ResetGame adds the health, and fire hands the buffer to every bullet,
// so this must be called before StartGame for the health to count.
void RobotBase::AddBuffer(int hp, const Buffer& buffer) {
    mBuffer = buffer;
    mBufferHP = hp;
}

void RobotBase::StartGame() {
    if (mHealthBar) {
        mHealthBar->SetAIBlood();
    }
    ResetGame();
}

void RobotBase::ResetGame() {
    // The reset leaves the robot in Idle; the kinds that fight from cover set Dun after calling
    // the base StartGame.
    SetState(StateStype::Idle);
    if (agent) {
        agent->setEnabled(true);
        // DeathSelf turned the agent off, so a reused robot needs it enabled again before it can
        // run.
        agent->setSpeed(mRobot_role ? mRobot_role->speed : kDefaultRunSpeed);
    }
    gameObject().setActive(true);
    if (mRobot_gun) {
        bulletinterval = mRobot_gun->bullet_space;
        bulletCount = mRobot_gun->bullet_num;
        bulletShotCount = mRobot_gun->bullet_time;
        bulletGroupinterval = mRobot_gun->bulletGroupinterval;
    }
    // A role with 100 hp and a bonus of 20 starts at 120; without a role, 100 stands in for the
    // table value.
    Health = (mRobot_role ? mRobot_role->hp : 100) + mBufferHP;
    if (mHealthBar) {
        // The health bar is given the same total, bonus included, so that it starts out full in
        // step with Health.
        mHealthBar->SetDefaultHealth(static_cast<float>(Health));
    }
}

void RobotBase::SetStartPosition() {
    LevelDesigner* level = LevelDesigner::self;
    // When isNeedGroup3 is set, the robots of group 3 take no point yet; they stay where InitRobot
    // put them and run in from PlayerArriveBuff.
    if (AIManager::self && AIManager::self->isNeedGroup3 && level && level->levelGroup == 3) {
        return;
    }
    TakePoint(NavPositionController::self ? NavPositionController::self->GetRobotNav(transform().position())
                                          : nullptr);
}

// Puts the robot on the point at once, without running, and marks the point as taken. A null point
// leaves the robot where it is.
void RobotBase::TakePoint(NavBase* nav) {
    if (!nav) {
        return;
    }
    SetState(StateStype::Idle);
    CurrentNav = nav;
    nav->haveRole = true;
    transform().setPosition(nav->transform().position());
    if (agent) {
        // The agent keeps its own position, so it is warped along with the transform; otherwise it
        // could pull the robot back.
        agent->warp(nav->transform().position());
    }
}

// Claims a new point and sets the robot running to it. The returned position is meant for
// startNavPos, which the kinds' OnUpdate compares with to notice the arrival.
engine::Vec3 RobotBase::SetDestination() {
    NavBase* nav = NavPositionController::self
                       ? NavPositionController::self->GetRobotNav(transform().position())
                       : nullptr;
    if (!nav) {
        // Handing back the old value lets callers assign the result without a check: with no free
        // point, neither target nor state changes.
        return startNavPos;
    }
    SetState(StateStype::Run);
    CurrentNav = nav;
    nav->haveRole = true;
    if (agent) {
        agent->setDestination(nav->transform().position());
    }
    return nav->transform().position();
}

// Only turns the robot toward the player; the bullet itself comes from FireBullet.
void RobotBase::ShootPlayer() {
    if (PlayerDead()) {
        return;
    }
    TurnToward(Player::self->transform().position(), 0.3f);
}

void RobotBase::FacePlayerNow() {
    if (!Player::self) {
        return;
    }
    TurnToward(Player::self->transform().position(), 0);
}

// Tells whether a ray from the muzzle toward the point hits something tagged "player". Any other
// hit, no hit or no physics world gives false.
bool RobotBase::CheckCollision(const engine::Vec3& point) const {
    auto* physics = scene().system<engine::PhysicsWorld>();
    const engine::GameObject* muzzle = bulletPosition ? bulletPosition.get() : &gameObject();
    if (!physics) {
        return false;
    }
    const engine::Vec3 from = muzzle->transform().position();
    auto hit = physics->raycast(from, point - from);
    return hit && hit->gameObject && hit->gameObject->compareTag("player");
}

engine::Vec3 RobotBase::AimPoint() const {
    const Player* p = Player::self;
    if (!p) {
        // A point one unit ahead gives the bullet's lookAt a usable direction even with no player.
        return transform().position() + transform().forward();
    }
    const engine::Vec3 h = PlayerHead();
    // For a ducked player whose head the ray can't reach, the aim is lifted to height 1.5: a head
    // at (4, 0.9, 2) gives (4, 1.5, 2).
    if (p->mState == StateStype::Dun && !CheckCollision(h)) {
        return {h.x, 1.5f, h.z};
    }
    return h;
}

engine::Vec3 RobotBase::MuzzlePosition() const {
    const engine::GameObject* muzzle = bulletPosition ? bulletPosition.get() : &gameObject();
    return muzzle->transform().position();
}

engine::Vec3 RobotBase::PlayerHead() {
    const Player* p = Player::self;
    if (!p) {
        return engine::Vec3(0);
    }
    // A player without a head object is aimed at 1.6 above its position.
    return p->head ? p->head->transform().position() : p->transform().position() + engine::Vec3(0, 1.6f, 0);
}

BulletBase* RobotBase::FireBullet(const RobotShot& shot) {
    return fire(shot, nullptr);
}

// Packs loose arguments into a RobotShot. The movement passes to fire, which destroys it if the
// shot fails, so the caller must not use it after a null result.
BulletBase* RobotBase::FireBullet(int bulletId, BulletBasics* movement, BulletStyle style,
                                  const engine::Vec3& aim, float yawOffset, bool setSpan) {
    RobotShot shot;
    shot.bulletId = bulletId;
    shot.style = style;
    shot.aim = aim;
    shot.yawOffset = yawOffset;
    shot.setSpan = setSpan;
    return fire(shot, movement);
}

// Both FireBullet forms end here. It takes a bullet from the pool, sets it up while inactive,
// places and turns it, and only then switches it on. Null means that no shot was made; by then the
// movement passed in is destroyed and the pooled object, if one was taken, is back in its pool.
BulletBase* RobotBase::fire(const RobotShot& shot, BulletBasics* movement) {
    auto data = BulletBase::CreateData(shot.bulletId, true);
    if (data && mRobot_role) {
        data->shooterRole = mRobot_role->id;
    }
    if (!data) {
        if (movement) {
            scene().destroy(movement);
        }
        return nullptr;
    }
    engine::GameObject* obj = BulletPoolManager::GetGameObject(scene(), data->BulletModel.bulletName);
    BulletBase* bullet = obj ? obj->getComponent<BulletBase>() : nullptr;
    if (!bullet) {
        if (obj) {
            engine::logError("Robot: template '{}' has no bullet component; the shot is skipped.",
                             data->BulletModel.bulletName);
            BulletPoolManager::Recovery(data->BulletModel.bulletName, obj);
        }
        if (movement) {
            scene().destroy(movement);
        }
        return nullptr;
    }
    // Held inactive until it is fully set up, so the bullet does not act from the place and
    // direction of its last use.
    obj->setActive(false);
    if (!movement) {
        movement = AddBulletMovement(*obj, shot);
    } else if (&movement->gameObject() != obj) {
        // Init needs the movement on the same object as the bullet it drives, so one from another
        // object ends the shot.
        engine::logError("Robot: a bullet movement must live on its bullet; the shot is skipped.");
        scene().destroy(movement);
        BulletPoolManager::Recovery(data->BulletModel.bulletName, obj);
        return nullptr;
    }
    bullet->Init(*data, movement, shot.style);
    bullet->AddBuffer(mBuffer);
    if (shot.setSpan) {
        // Measured at the moment of firing; later steps of the player don't change it.
        bullet->disTance = DistanceToPlayer();
    }
    if (BulletController::self) {
        BulletController::self->AddBullet(bullet);
    }
    const engine::Vec3 muzzle = MuzzlePosition() + shot.muzzleOffset;
    obj->transform().setPosition(muzzle);
    obj->transform().lookAt(shot.aim);
    // The turn must follow lookAt, which would overwrite it. An offset of 10 swings the bullet 10
    // degrees about the vertical axis, away from the aim point.
    if (shot.yawOffset != 0) {
        obj->transform().setEulerAngles(obj->transform().eulerAngles() + engine::Vec3(0, shot.yawOffset, 0));
    }
    obj->setActive(true);
    // The flash is drawn last so that it takes the bullet's final direction, yaw included.
    BulletController::ShowMuzzleFlash(scene(), *data, muzzle, obj->transform().rotation());
    return bullet;
}

void RobotBase::PlayerArriveBuff() {
    LevelDesigner* level = LevelDesigner::self;
    // The same test as in SetStartPosition: the robots held back there get their point now and run
    // to it.
    if (AIManager::self && AIManager::self->isNeedGroup3 && level && level->levelGroup == 3) {
        startNavPos = SetDestination();
    }
}

void RobotBase::showMarker(bool show) {
    if (engine::GameObject* j = Jiantou.get()) {
        j->setActive(show);
    }
}

void RobotBase::CurrentRobot(RobotBase* b) {
    // Each subscribed robot gets the message, so the one named shows its marker and the others
    // hide theirs. Null hides them all.
    showMarker(b == this);
}

void RobotBase::ReceiveMessages() {
    NotificationCenter* hub = NotificationCenter::self;
    // Init runs again for a reused robot; the flag keeps a robot that is still subscribed from
    // getting each message twice.
    if (!hub || m_subscribed) {
        return;
    }
    m_subscribed = true;
    hub->AddObserver<LocalMessageType::EnvironmentDestroy>(this,
                                                           [this](int32_t id) { EnvironmentDestroy(id); });
    hub->AddObserver<LocalMessageType::CC_PlayerArriveBuff>(this, [this] {
        // This is where a robot gains leave to fire. It is set before the call so that
        // PlayerArriveBuff already sees it.
        canShot = true;
        PlayerArriveBuff();
    });
    hub->AddObserver<LocalMessageType::CC_PlayerArriveNav>(this, [this] { PlayerArriveNav(); });
    hub->AddObserver<LocalMessageType::CC_CURRENT_ROBOT>(
        this, [this](RobotTarget* r) { CurrentRobot(robotOf(r)); });
    hub->AddObserver<LocalMessageType::CC_PLAYER_SHOOT>(this, [this] { PlayerShootting(); });
    hub->AddObserver<LocalMessageType::CC_CHNAGE_ROBOT>(this,
                                                        [this](RobotTarget* r) { ChangeRobot(robotOf(r)); });
    hub->AddObserver<LocalMessageType::CC_PLAYER_DONW>(this, [this] { showMarker(false); });
}

// Undoes ReceiveMessages and may be called twice, as by Death and later onDestroy. A message added
// there must be added to this list too, or its callback would stay in the hub with a pointer to
// this robot.
void RobotBase::withdrawMessages() {
    NotificationCenter* hub = NotificationCenter::self;
    if (!hub || !m_subscribed) {
        return;
    }
    m_subscribed = false;
    for (LocalMessageType id : {LocalMessageType::EnvironmentDestroy, LocalMessageType::CC_PlayerArriveBuff,
                                LocalMessageType::CC_PlayerArriveNav, LocalMessageType::CC_CURRENT_ROBOT,
                                LocalMessageType::CC_PLAYER_SHOOT, LocalMessageType::CC_CHNAGE_ROBOT,
                                LocalMessageType::CC_PLAYER_DONW}) {
        hub->RemoveObserver(this, id);
    }
}

void RobotBase::EnvironmentDestroy(int id) {
    // Only a living robot on a point of type None whose EnvironmentID matches is affected; the
    // message reaches the others too, and they ignore it.
    if (mState == StateStype::Death || !CurrentNav || CurrentNav->type != NavType::None ||
        id != CurrentNav->EnvironmentID) {
        return;
    }
    CurrentNav->canNav = false;
    startRoutine(rerouteNextFrame());
}

// Makes the same test as EnvironmentDestroy and closes the point, but leaves the rerouting to the
// caller. The point is closed even when the answer is false, so a second message about it finds
// nothing new.
bool RobotBase::CoverLost(int id) {
    if (mState == StateStype::Death || !CurrentNav || CurrentNav->type != NavType::None ||
        id != CurrentNav->EnvironmentID) {
        return false;
    }
    CurrentNav->canNav = false;
    return NavPositionController::self && NavPositionController::self->GetRobotNav(transform().position());
}

engine::Routine RobotBase::rerouteNextFrame() {
    co_await engine::NextFrame{};
    // SetDestination sets Run and the new target is stored in the same step, so no update sees the
    // robot running toward its old target.
    startNavPos = SetDestination();
}

// Works out and applies one hit: with Power 12, a double hit and defence 5, the loss is 24 - 5 =
// 19. Health below 1 only shuts out further hits here; the death itself comes through DeathSelf.
void RobotBase::DesBlood(const BulletData& data, bool doublehit) {
    if (mState == StateStype::Death || Health < 1 || bug) {
        return;
    }
    const int power = doublehit ? data.Power * 2 : data.Power;
    const int defence = mRobot_role ? mRobot_role->fangyuli : 0;
    // Defence above the power stops the hit without flash or number. When they are equal the hit
    // still goes on and shows a loss of 0.
    if (defence > power) {
        return;
    }
    Health -= power - defence;
    HitFlash();
    // Robots that run or duck keep their animation, so only Shot and Idle are interrupted, and a
    // hit that leaves less than 1 health skips the reaction.
    if (Health >= 1 && (mState == StateStype::Shot || mState == StateStype::Idle) && PlaysHitReaction()) {
        DesBloodBlock();
        if (robotAnimator) {
            robotAnimator->play("beiji");
        }
        // Restarting the routine counts its 0.3 seconds from the latest hit, so an earlier one
        // can't cut this reaction short.
        stopRoutine(m_hitReaction);
        m_hitReaction = startRoutine(hitReaction());
    }
    engine::GameObject* g = BloodTextManager::GetGameObject(scene(), doublehit);
    if (!g) {
        return;
    }
    const engine::Vec3 p = transform().position();
    // The random shift in z spreads the numbers of quick hits, so they don't all rise from one
    // spot.
    const engine::Vec3 world(p.x, p.y + 3.5f, p.z + services().device().random().range(-0.5f, 0.5f));
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        const engine::Vec3 s = cam->worldToScreenPoint(world);
        g->transform().setPosition(BloodTextManager::Place(scene(), this, s));
    }
    if (auto* number = g->getComponent<BloodText>()) {
        // The number shows the loss after defence, the same amount taken from Health above.
        number->SetDesBlood(power - defence, true, doublehit);
    }
}

void RobotBase::HitFlash() {
    AudioManager::Play(SoundName::hit_metal, transform().position());
    if (engine::GameObject* model = m_model.get()) {
        model->getComponentsInChildren(m_flashMeshes);
        for (auto* mesh : m_flashMeshes) {
            mesh->flash = kHitFlash;
        }
    }
    // An older routine would end the new flash too soon; restarting it keeps the body lit until
    // 0.08 seconds after the last hit.
    stopRoutine(m_flash);
    m_flash = startRoutine(endFlash());
}

engine::Routine RobotBase::endFlash() {
    co_await engine::WaitForSeconds{kHitFlashSeconds};
    // The model is looked up again because it may have been destroyed or replaced during the wait.
    if (engine::GameObject* model = m_model.get()) {
        model->getComponentsInChildren(m_flashMeshes, true);
        for (auto* mesh : m_flashMeshes) {
            mesh->flash = 0;
        }
    }
}

// Scatters the model's meshes as a wreck, leaving the robot object itself in place. The parts
// shrink to nothing as they fly, and Init builds a fresh model for the next use.
void RobotBase::BreakApart() {
    engine::GameObject* model = m_model.get();
    if (!model) {
        return;
    }
    const float size = transform().localScale().y;
    // The chest height grows with the robot: at scale 1.5 it lies 1.65 above the ground point.
    const engine::Vec3 chest = transform().position() + engine::Vec3(0, 1.1f * size, 0);
    AudioManager::Play(SoundName::explosion, chest);
    BattleEffects::Explode(scene(), chest, 1.0f, m_accent);
    BattleEffects::KickCamera(scene(), 0.12f);
    engine::TweenManager& tweens = scene().tweens();
    for (auto* mesh : model->getComponentsInChildren<engine::MeshRenderer>()) {
        engine::Transform& part = mesh->transform();
        // Clears a flash from the last hit, so the parts don't fly off white.
        mesh->flash = 0;
        // Off the bones onto the model's root (which goes with the model when the robot is built
        // again), so the death pose no longer carries the part; thrown out and up from the chest.
        part.setParent(&model->transform(), true);
        engine::Vec3 out = part.position() - chest;
        // Parts below the chest are lifted too: an offset of (1, -0.5, 0) becomes (1, 0.35, 0),
        // and after normalizing the part moves about 1.32 out and 0.46 up.
        out.y = std::max(out.y, 0.0f) + 0.35f;
        out = glm::length(out) > 1e-3f ? glm::normalize(out) : engine::Vec3(0, 1, 0);
        tweens.move(part, part.position() + out * 1.4f, kBreakSeconds).setEase(engine::Ease::OutQuad);
        tweens.scale(part, engine::Vec3(0.0f), kBreakSeconds).setEase(engine::Ease::InQuad);
    }
}

engine::Routine RobotBase::hitReaction() {
    co_await engine::WaitForSeconds{0.3f};
    if (!robotAnimator) {
        co_return;
    }
    // The state may have changed during the wait, so the animation is chosen by the present one.
    // Other states are left alone, since Dun and Death play their own when entered.
    if (mState == StateStype::Shot) {
        robotAnimator->play(ShotAnimation());
    } else if (mState == StateStype::Run) {
        robotAnimator->play(RunAnimation());
    }
}

void RobotBase::DeathSelf() {
    // A robot may count only once: a second pass would lower currentAICount again and end the
    // group with a robot still standing.
    if (mState == StateStype::Death) {
        return;
    }
    if (agent) {
        agent->setEnabled(false);
    }
    if (AIManager::self) {
        // For the last robot this call runs on through GroupCleared into the player's next move,
        // while this robot's mState is not yet Death.
        AIManager::self->RobotDeath();
    }
    if (Player::self) {
        Player::self->RemoveTarget(this);
    }
    SetState(StateStype::Death);
    BreakApart();
    if (mHealthBar && mHealthBar->bar) {
        mHealthBar->bar->setActive(false);
    }
    if (CurrentNav) {
        // Gives the point back so that another robot can take it.
        CurrentNav->haveRole = false;
    }
    // Held by this robot, so it is dropped if the robot goes first (the fighter's own kill of its
    // object's tweens leaves it running).
    scene()
        .tweens()
        .delayedCall(
            0.8f, [g = &gameObject()] { g->setActive(false); }, true)
        .setTarget(this);
}

// Puts the robot back in its pool rather than destroying it. Death comes first to drop the
// subscriptions, so a robot resting in the pool hears no messages until Init subscribes it again.
void RobotBase::Destroy() {
    Death();
    PoolManager::Recovery(objtype, &gameObject());
}

} // namespace game
