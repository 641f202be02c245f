/*
 * Holds the robot, bullet, effect and gun templates against what the game code expects of them.
 * The robots come from the fixture's spawn and are checked for their exact class, named bones, hit
 * boxes and animation states. Two tests then go further and run frames, one to see the hit boxes
 * follow the pose, the other to see health, its bar and the death state follow each other. The
 * last test takes its names from the game's tables, so a new bullet or gun row is covered without
 * a change here.
 */
#include "robots/RobotFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleBurst.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletBase.h"
#include "game/level/HealthBar.h"
#include "game/level/HealthBarEventHandler.h"
#include "game/player/GunBase.h"
#include "game/robots/Robot1.h"
#include "game/robots/RobotAIBoss.h"
#include "game/robots/RobotBoomerang.h"
#include "game/robots/RobotDun.h"
#include "game/robots/RobotLaser.h"
#include "game/robots/RobotRiflemen.h"
#include "game/robots/RobotShotguns.h"

#include <typeindex>

using namespace game;

namespace {

// One template name with the class it must carry; biped picks which of two sets of bone names the
// template has to use.
struct TemplateCase {
    const char* name;
    std::type_index kind;
    bool biped; // the trooper's rig
};

// The kinds each template carries, as the tables' designers assigned them.
const TemplateCase kTemplates[] = {
    {"Robot1", typeid(Robot1), false},
    {"NewRobot", typeid(NewRobot1), true},
    {"robot_1", typeid(RobotShotgun), false},
    {"robot_2", typeid(RobotReverse), false},
    {"robot_3", typeid(RoboFadeOut), false},
    {"robot_4", typeid(RobotSmoke), false},
    {"robot_5", typeid(RobotSlow), false},
    {"robot_6", typeid(RobotQuick), false},
    {"robot_8", typeid(RobotShotgun5), false},
    {"robot_9", typeid(RobotImmobilize), false},
    {"robot_10", typeid(RobotRandomBullet), false},
    {"robot_11", typeid(RobotShotgun1_3), false},
    {"robot_12", typeid(RobotShotgun1_4), false},
    {"robot_16", typeid(Robot1), false},
    {"robot_7", typeid(RobotBoomerang), false},
    {"robot_13", typeid(RobotDun), false},
    {"robot_14", typeid(RobotLaser), false},
    {"robot_15", typeid(RobotAIBoss), false},
    {"robot_24", typeid(RobotBoomerang), false},
    {"robot_28", typeid(RobotDun), false},
    {"robot_29", typeid(RobotLaser), false},
    {"robot_30", typeid(RobotAIBoss), false},
    {"robot_17", typeid(NewRobot1), true},
    {"robot_18", typeid(RobotShotgun), false},
    {"robot_19", typeid(RobotReverse), false},
    {"robot_20", typeid(RoboFadeOut), false},
    {"robot_21", typeid(RobotSmoke), false},
    {"robot_22", typeid(RobotSlow), false},
    {"robot_23", typeid(RobotQuick), false},
    {"robot_25", typeid(RobotShotgun5), false},
    {"robot_26", typeid(RobotImmobilize), false},
    {"robot_27", typeid(RobotRandomBullet), false},
};

class RobotTemplatesTest : public RobotFixture {};

TEST_F(RobotTemplatesTest, EveryRobotTemplateBuildsItsKindWithBonesHitBoxesBarAndStates) {
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.name);
        // Opened before the spawn and renewed for each template, so the counts at the end of the
        // loop body cover this template's building alone.
        engine::LogCapture log;
        RobotBase* robot = spawn(c.name);
        ASSERT_NE(robot, nullptr);
        // typeid of the dereferenced pointer gives the object's real class, and the match is
        // exact: a RobotShotgun1_3 in place of a RobotShotgun fails here, though a dynamic_cast
        // would accept it.
        EXPECT_EQ(std::type_index(typeid(*robot)), c.kind);
        EXPECT_TRUE(robot->gameObject().compareTag("robot"));
        // These two are asserted because the lines below read through them; most other checks only
        // record a failure and let the loop go on.
        ASSERT_TRUE(robot->head);
        ASSERT_TRUE(robot->bulletPosition);
        EXPECT_EQ(robot->head->name(), c.biped ? "Bip002 Head" : "Head");
        EXPECT_EQ(robot->bulletPosition->name(), c.biped ? "fire" : "qiangkou");
        // Standing, the head is above the cover height and the muzzle ahead of the body.
        EXPECT_GT(robot->head->transform().position().y, 1.5f);
        ASSERT_NE(robot->robotAnimator, nullptr);
        for (const char* state : {"Idle", "run", "dun", "sheji", "beiji", "death", "shoulei"}) {
            EXPECT_TRUE(robot->robotAnimator->hasState(state)) << state;
        }
        const auto colliders = robot->gameObject().getComponentsInChildren<engine::Collider>(true);
        EXPECT_GE(colliders.size(), 2u);
        // The tag is asked of each collider's own object, because that is the object a ray
        // reports, not the robot's root.
        for (const engine::Collider* collider : colliders) {
            EXPECT_TRUE(collider->gameObject().compareTag("robot")) << collider->gameObject().name();
        }
        EXPECT_NE(robot->mHealthBar, nullptr);
        EXPECT_NE(robot->mHealthBarEventHandler, nullptr);
        ASSERT_TRUE(robot->Jiantou);
        EXPECT_FALSE(robot->Jiantou->activeSelf());
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
    }
}

// Three poses in turn on one robot: aiming, crouched, aiming again. Frames have to run after each
// play call, since the rays and positions below depend on where the pose has moved the bones.
TEST_F(RobotTemplatesTest, TheCrouchHidesTheBodyBehindCoverAndTheAimRaisesTheGun) {
    auto* physics = rt.scene().system<engine::PhysicsWorld>();
    RobotBase* robot = spawn("Robot1");
    ASSERT_NE(robot, nullptr);
    // The hit boxes follow the pose: the player's shot at a standing robot's head strikes it, the
    // shot at 1.5 over a crouched one passes above.
    auto struck = [&](engine::Vec3 target) {
        // The ray starts at the height of 1.4 over the origin, and the target less this point
        // gives its direction.
        const engine::Vec3 from(0, 1.4f, 0);
        auto hit = physics->raycast(from, target - from);
        // The object struck is a hit box somewhere below the robot, so its root is compared with
        // the robot's transform; a hit on anything else, or no hit, counts as a miss.
        return hit && hit->gameObject && hit->gameObject->transform().root() == &robot->transform();
    };
    robot->robotAnimator->play("sheji");
    steps(0.1f);
    EXPECT_TRUE(struck(robot->head->transform().position() + engine::Vec3(0, 0.1f, 0)));
    robot->robotAnimator->play("dun");
    steps(0.1f);
    EXPECT_LT(robot->head->transform().position().y, 1.25f) << "a crouched head stays below the cover's top";
    // Read again after the crouch, since the bone has moved. The miss is aimed at 1.5 straight
    // over this head, which the line above holds below 1.25, so the shot has at least a quarter of
    // a unit to spare over the bone.
    const engine::Vec3 h = robot->head->transform().position();
    EXPECT_FALSE(struck({h.x, 1.5f, h.z}));
    EXPECT_TRUE(struck({h.x, h.y + 0.1f, h.z})) << "a shot at the crouched head itself still strikes";
    robot->robotAnimator->play("sheji");
    // Only one frame is given here, against 0.1 seconds above, so the gun has to come up at once
    // and not at the end of a slow blend.
    rt.step();
    EXPECT_GT(robot->bulletPosition->transform().position().y, 1.3f) << "the gun comes up to the shoulder";
    EXPECT_GT(robot->bulletPosition->transform().position().z - robot->transform().position().z, 0.6f)
        << "and points ahead of the robot";
}

// Follows one robot from full health through a doubled hit to zero, checking the bar, the floating
// number and the state on the way.
TEST_F(RobotTemplatesTest, TheHealthBarWatchesTheRobotsHealthAndItsDeathEventKillsIt) {
    RobotBase* robot = spawn("Robot1");
    ASSERT_NE(robot, nullptr);
    // The bar is looked at only after the game has started and a frame has run; the first
    // assertion stops the test if it has not been made by then.
    robot->StartGame();
    rt.step();
    ASSERT_TRUE(robot->mHealthBar->bar) << "the bar comes from UI/HealthBar";
    EXPECT_NE(robot->mHealthBar->healthVolume, nullptr);
    EXPECT_NE(robot->mHealthBar->backGround, nullptr);
    EXPECT_EQ(robot->mHealthBar->GetCurrentHealth(), robot->Health);

    // A double hit shows its number from "bloodText" on the emphasised layer, and the bar follows.
    engine::GameObject* numbers = rt.scene().createObject("BloodCanvas");
    // Both layers exist under the canvas before the manager is added and gets its first frame, so
    // it finds them whenever it looks.
    rt.scene().createObject("Normal", &numbers->transform());
    engine::GameObject* red = rt.scene().createObject("Double", &numbers->transform());
    numbers->addComponent<BloodTextManager>();
    rt.step();
    BulletData hit;
    hit.Power = 30;
    const int before = robot->Health;
    // The second argument marks the double hit: a Power of 30 takes 60 off the health, and the
    // label must show that doubled number, not the 30.
    robot->DesBlood(hit, true);
    EXPECT_EQ(robot->Health, before - 60);
    ASSERT_EQ(red->transform().childCount(), 1);
    auto* label = red->getComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "-60");
    steps(0.1f);
    // The fill is the share of the starting health that is left: a robot starting at 600 would
    // show 540 / 600 = 0.9. The cast comes before the division, which would otherwise be done in
    // whole numbers and give 0.
    EXPECT_NEAR(robot->mHealthBar->healthVolume->fillAmount, static_cast<float>(before - 60) / before, 1e-3f);

    // Written straight to the field and not through DesBlood, so it is the next frame that has to
    // notice the empty health and bring on the death state and its animation.
    robot->Health = 0;
    rt.step();
    EXPECT_EQ(robot->mState, StateStype::Death);
    EXPECT_EQ(robot->robotAnimator->currentState(), "death");
}

// Walks the bullet and gun tables and builds what each row names, so a row whose template is
// missing or lacks its component fails under that row's name.
TEST_F(RobotTemplatesTest, EveryBulletMuzzleHitGunAndTheSmokeCanisterHasAWorkingTemplate) {
    // One capture spans the whole test here, and unlike the robots' test it counts errors only;
    // warnings do not fail it.
    engine::LogCapture log;
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    for (const Bullet_effect& e : tables.GetBullet_effectModelInstance().GetAllElements()) {
        SCOPED_TRACE(e.bulletName);
        engine::GameObject* bullet = BulletPoolManager::GetGameObject(rt.scene(), e.bulletName);
        ASSERT_NE(bullet, nullptr);
        EXPECT_NE(bullet->getComponent<BulletBase>(), nullptr);
        EXPECT_TRUE(bullet->getComponentsInChildren<engine::Collider>(true).empty())
            << "a bullet finds what it hits by its ray; a collider of its own would stop the ray";
        for (const std::string& effect : {e.bulletFire, e.bulletEffect}) {
            engine::GameObject* g = BulletPoolManager::GetGameObject(rt.scene(), effect);
            ASSERT_NE(g, nullptr) << effect;
            auto* burst = g->getComponent<engine::ParticleBurst>();
            ASSERT_NE(burst, nullptr) << effect;
            // With Destroy, an effect's object goes away by itself once its burst has ended, so
            // whoever spawns it need not keep track of it; any other setting would leave spent
            // effects in the scene.
            EXPECT_EQ(burst->stopAction, engine::ParticleBurst::StopAction::Destroy) << effect;
        }
    }
    for (const PlayerGuns_SkillPoint& gun : tables.GetPlayerGuns_SkillPointModelInstance().GetAllElements()) {
        SCOPED_TRACE(gun.prefabname);
        auto tpl = rt.resources().loadTemplate("Prefabs/Gun/" + gun.prefabname);
        ASSERT_NE(tpl, nullptr);
        engine::GameObject* g = tpl->instantiate(rt.scene());
        auto* base = g->getComponent<GunBase>();
        ASSERT_NE(base, nullptr);
        ASSERT_TRUE(base->bulletPosition);
        EXPECT_EQ(base->bulletPosition->name(), "Muzzle");
        // The bullet's id is kept both in the gun's template and in its table row; this line fails
        // as soon as one is changed without the other.
        EXPECT_EQ(base->bulletID, gun.bullet_id);
    }
    engine::GameObject* smoke = PoolManager::GetGameObject(rt.scene(), GameObjType::Throw_Smoke, false);
    ASSERT_NE(smoke, nullptr);
    EXPECT_NE(smoke->getComponent<ThrowSmoke>(), nullptr);
    EXPECT_NE(smoke->getComponent<engine::Rigidbody>(), nullptr);
    // The robots' hit boxes are known by this tag, so a canister that carried it would pass for a
    // robot.
    EXPECT_FALSE(smoke->compareTag("robot"));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

} // namespace
