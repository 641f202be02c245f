/*
 * Tests how the boss, the laser sniper, the shield bearer, the thrower and the shotgun kinds
 * behave in time, and what their templates and the level tables hold. Most tests build a robot
 * without art from its table row, arrange player, props and bullets around it, then step frames
 * and watch the lists of bullets and the robot's state. Shots are noticed as growth of bulletList,
 * and random rolls are decided by seeding the device just before the call that draws. The later
 * tests spawn the real templates instead, and the last one reads only the tables.
 */
#include "robots/RobotFixture.h"
#include "support/BattleFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletBoomerang.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/level/EnvironmentBase.h"
#include "game/level/HealthBar.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotAIBoss.h"
#include "game/robots/RobotBoomerang.h"
#include "game/robots/RobotDun.h"
#include "game/robots/RobotLaser.h"
#include "game/tables/LocalModelManager.h"
#include "game/tables/TableRules.h"

#include "game/bullets/BulletFadeOut.h"
#include "game/bullets/BulletShotGun.h"
#include "game/robots/Robot1.h"
#include "game/robots/RobotShotguns.h"

#include <gtest/gtest.h>

#include <set>
#include <typeindex>

using namespace game;

namespace {

// The length of one step; the tolerances below are multiples of it, because a robot can act only
// on a frame and so up to a frame late.
constexpr float kFrame = 1.0f / 60.0f;

// A seed whose first whole-number draw from [lo, hi) is `want`, so a test decides a roll.
uint64_t seedDrawing(int lo, int hi, int want) {
    // Tries seeds from 1 upwards with no upper end, so want must lie in [lo, hi) or the loop never
    // returns. Only the first draw is decided: anything else that draws between setSeed and the
    // roll under test uses it up.
    for (uint64_t seed = 1;; ++seed) {
        engine::Random r(seed);
        if (r.range(lo, hi) == want) {
            return seed;
        }
    }
}

class SpecialRobotsTest : public testing_support::BattleFixture {
protected:
    // A robot of `kind` with the tables' row `roleId`, started as the spawner starts it.
    template <typename Kind> Kind* robot(int roleId, engine::Vec3 at) {
        auto& tables = Singleton<LocalModelManager>::GetSingleton();
        const Robot_role* role = tables.GetRobot_roleModelInstance().GetElementById(roleId);
        // An ASSERT cannot be used in a function that returns a value, so this only records the
        // failure; roleId has to be the id of a row in the table.
        EXPECT_NE(role, nullptr);
        engine::GameObject* obj = rt.scene().createObject("robot");
        obj->setTag("robot");
        obj->transform().setPosition(at);
        // Only the laser kind gets the object for its aiming line, and it is hung below the robot
        // before the component is added, so that RobotLaser can find it from the start.
        if constexpr (std::is_same_v<Kind, RobotLaser>) {
            rt.scene()
                .createObject("MiaoZhunXian")
                ->addComponent<engine::LineRenderer>()
                ->transform()
                .setParent(&obj->transform());
        }
        auto* r = obj->addComponent<Kind>();
        r->Init(*role);
        r->SetRobotModel(nullptr, tables.GetRobot_gunModelInstance().GetElementById(role->gunid), role);
        r->StartGame();
        // The bullets are in the pool before the test gets the robot, and so before it steps a
        // frame or calls a shot itself.
        stock(*role);
        return r;
    }

    // Bullet objects for the robot's shots (the tests need no art).
    void stock(const Robot_role& role) {
        auto data = BulletBase::CreateData(role.bulletid, true);
        ASSERT_TRUE(data.has_value());
        const std::string name(data->BulletModel.bulletName);
        // The subscript alone is enough: it adds an empty entry when the name has none yet, and
        // Recovery then has a place for the bullets.
        BulletPoolManager::PoolDic[name];
        // Each call adds twelve more under the same name, so a test that builds several robots has
        // twelve for each of them.
        for (int i = 0; i < 12; ++i) {
            engine::GameObject* obj = rt.scene().createObject(name);
            obj->addComponent<Bullet>();
            BulletPoolManager::Recovery(name, obj);
        }
    }

    engine::GameObject* box(engine::Vec3 at, engine::Vec3 size, const std::string& tag = "Untagged") {
        engine::GameObject* g = rt.scene().createObject("box");
        g->setTag(tag);
        g->transform().setPosition(at);
        g->addComponent<engine::BoxCollider>()->setSize(size);
        return g;
    }

    // For the tests in which a shot or a line of fire has to strike the player; one box four units
    // high takes a hit at head height as well as one lower down.
    void playerCollider() {
        player->gameObject().setTag("player");
        player->gameObject().addComponent<engine::BoxCollider>()->setSize({1, 4, 1});
    }

    // One of the player's shots `at`, fired from `from` and aimed at a head when `head` is set.
    BulletBase* playerShot(engine::Vec3 from, engine::Vec3 at, bool head, float speed) {
        engine::GameObject* obj = rt.scene().createObject("PlayerShot");
        auto* b = obj->addComponent<Bullet>();
        auto* move = obj->addComponent<BulletBasicsNomorl>();
        move->speed = speed; // the speed of its last step; it is not bound, so it stays where it is put
        b->mBulletBasics = move;
        b->shotHead = head;
        b->startPostion = from;
        obj->transform().setPosition(at);
        // The robots look for threats in this list. A shot put here stays until the test clears
        // it, so the tests empty the list between cases, or an earlier shot would still count.
        bullets->playerBulletList.push_back(b);
        return b;
    }

    // Runs `seconds` of frames and answers the times at which the robots fired.
    std::vector<float> shotTimes(float seconds) {
        std::vector<float> times;
        size_t seen = bullets->bulletList.size();
        float t = 0;
        while (t < seconds) {
            rt.step(kFrame);
            t += kFrame;
            if (bullets->bulletList.size() > seen) {
                times.push_back(t);
            }
            // Refreshed in every frame, also when the list has shrunk; measured against an old,
            // higher count, the next shot would go unnoticed.
            seen = bullets->bulletList.size();
        }
        return times;
    }

    engine::LogCapture quiet; // the tests run without robot and muzzle art
};

// ---- The boss ----

TEST_F(SpecialRobotsTest, BossFiresFirstPointOneSecondsAfterStandingThenEveryHalfSecond) {
    auto* boss = robot<RobotAIBoss>(17, {0, 0, 20});
    boss->SetState(StateStype::Shot);
    // The window of 1.2 seconds holds the shots at 0.1, 0.6 and 1.1, and ends well before a fourth
    // at 1.6.
    const auto times = shotTimes(1.2f);
    ASSERT_EQ(times.size(), 3u);
    const float expected[] = {0.1f, 0.6f, 1.1f};
    for (size_t i = 0; i < 3; ++i) {
        // One frame either way, with a hundredth more for the rounding that adds up in the summed
        // time.
        EXPECT_NEAR(times[i], expected[i], kFrame * 1.01f) << "shot " << i;
    }
    boss->SetState(StateStype::Dun);
    EXPECT_TRUE(shotTimes(1.0f).empty()) << "ducking stops the fire loop";
}

// Calls IsThreatening directly on shots that hang still, so each case depends only on its
// position, speed and aim, not on frames or a roll.
TEST_F(SpecialRobotsTest, OnlyAHeadShotAboutToReachTheBossThreatensIt) {
    auto* boss = robot<RobotAIBoss>(17, {0, 0, 20}); // head at (0, 1.6, 20)
    const engine::Vec3 from(0, 1.6f, 0);
    // The cases stand on both sides of each limit. At z = 19 one unit is left, which a speed of 60
    // covers in 1/60 second; at z = 14 six units at a speed of 10 take 0.6 seconds, over the half
    // second. Past the boss, a shot at 27.5 still counts and one at 28.5 no longer does.
    const struct {
        engine::Vec3 at;
        bool head;
        float speed;
        bool threatening;
        const char* why;
    } cases[] = {
        {{0, 1.6f, 19}, true, 60, true, "a head shot half a second away"},
        {{0, 1.6f, 19}, false, 60, false, "aimed at a crouching robot"},
        {{0, 1.6f, 14}, true, 10, false, "more than half a second away"},
        {{0, 1.6f, 27.5f}, true, 60, true, "flown 7.4 units beyond the boss's distance"},
        {{0, 1.6f, 28.5f}, true, 60, false, "flown 8.4 units beyond the boss's distance"},
    };
    for (const auto& c : cases) {
        BulletBase* b = playerShot(from, c.at, c.head, c.speed);
        EXPECT_EQ(boss->IsThreatening(*b), c.threatening) << c.why;
        bullets->playerBulletList.clear();
    }
}

// The roll is drawn from 0 to 100, and 59 and 60 are the two values on either side of the boss's
// chance to duck. The second half follows what a failed roll leaves behind.
TEST_F(SpecialRobotsTest, BossRollOf59DucksAndOf60IgnoresBulletsUntilACooldownOrAWoundEnds) {
    const struct {
        int roll;
        StateStype state;
        bool hitState;
    } cases[] = {{59, StateStype::Dun, true}, {60, StateStype::Shot, false}};
    for (const auto& c : cases) {
        auto* boss = robot<RobotAIBoss>(17, {0, 0, 20});
        boss->SetState(StateStype::Shot);
        playerShot({0, 1.6f, 0}, {0, 1.6f, 19}, true, 60);
        // Seeded right before CheckState, with no frame in between, so that the boss's roll is the
        // first draw from this seed.
        rt.device().setSeed(seedDrawing(0, 101, c.roll));
        boss->CheckState();
        EXPECT_EQ(boss->mState, c.state) << "roll " << c.roll;
        EXPECT_EQ(boss->hitState, c.hitState) << "roll " << c.roll;
        EXPECT_FALSE(boss->hitTime);
        // With the shot gone, the next check must end in Shot from either start: the boss that
        // ducked stands up, the other has stayed standing.
        bullets->playerBulletList.clear();
        boss->CheckState();
        EXPECT_EQ(boss->mState, StateStype::Shot) << "up again once no bullet threatens";
    }
    // The failed roll: 200 s without dodging, unless a wound ends it first.
    auto* boss = robot<RobotAIBoss>(17, {0, 0, 20});
    boss->SetState(StateStype::Shot);
    playerShot({0, 1.6f, 0}, {0, 1.6f, 19}, true, 60);
    rt.device().setSeed(seedDrawing(0, 101, 60));
    boss->CheckState();
    boss->SetState(StateStype::Dun); // quiet while the clock runs
    // Stops half a second short of the 200; the next second carries the clock to 200.5, so the
    // cooldown is caught ending between the two checks.
    rt.stepSeconds(199.5f);
    EXPECT_FALSE(boss->hitState);
    rt.stepSeconds(1.0f);
    EXPECT_TRUE(boss->hitState && boss->hitTime) << "the cooldown ran out";

    // The cooldown is over, so a failed roll can start a new one. The long run may have drawn
    // numbers, hence the fresh seed; the shot is still in the list and still near the boss, as it
    // was never bound and does not move.
    rt.device().setSeed(seedDrawing(0, 101, 60));
    boss->SetState(StateStype::Shot);
    boss->CheckState();
    ASSERT_FALSE(boss->hitState);
    BulletData wound;
    wound.Power = 100;
    // No frame runs between the wound and the check, so it is the hit itself and not the clock
    // that ends the cooldown.
    boss->DesBlood(wound, false);
    EXPECT_TRUE(boss->hitState && boss->hitTime) << "a wound ends the cooldown";
}

// The player is moved, not the boss: at 16 units nothing happens, at exactly 15 the boss enrages,
// and going away again does not calm it.
TEST_F(SpecialRobotsTest, BossEnragesForGoodWithinFifteenUnits) {
    auto* boss = robot<RobotAIBoss>(17, {0, 0, 16});
    boss->canShot = true;
    boss->PlayerArriveNav();
    rt.step(kFrame);
    EXPECT_NE(boss->mAIState, AIRobotState::crazy) << "16 units away";
    player->transform().setPosition({0, 0, 1}); // 15 units
    rt.step(kFrame);
    EXPECT_EQ(boss->mAIState, AIRobotState::crazy);
    player->transform().setPosition({0, 0, -10});
    playerShot({0, 1.6f, -10}, {0, 1.6f, 15}, true, 60);
    // A roll of 10 lies below 60 and would make a calm boss duck from this shot, one unit in front
    // of it; that it still stands shows the enraged boss no longer dodges.
    rt.device().setSeed(seedDrawing(0, 101, 10));
    rt.step(kFrame);
    EXPECT_EQ(boss->mAIState, AIRobotState::crazy);
    EXPECT_EQ(boss->mState, StateStype::Shot) << "never ducks once enraged";
}

TEST_F(SpecialRobotsTest, BossWhoseCoverFallsWithNoFreePointEnrages) {
    auto* boss = robot<RobotAIBoss>(17, {0, 0, 20});
    auto* nav = rt.scene().createObject("NavPos")->addComponent<NavBase>();
    // The cover point is tied to its prop by this number: the loss of prop 4 leaves point and boss
    // as they are, the loss of prop 5 closes the point and drives the boss out.
    nav->EnvironmentID = 5;
    boss->CurrentNav = nav;
    boss->EnvironmentDestroy(4);
    EXPECT_EQ(boss->mAIState, AIRobotState::dun) << "another prop";
    EXPECT_TRUE(nav->canNav);
    boss->EnvironmentDestroy(5);
    EXPECT_EQ(boss->mAIState, AIRobotState::crazy);
    EXPECT_EQ(boss->mState, StateStype::Shot);
    EXPECT_FALSE(nav->canNav);
}

// ---- Whose hit killed the player ----

struct LethalShot {
    const char* name;
    int role;
};

// Found by GoogleTest through the type of its first argument, so it has to stay in the same
// namespace as LethalShot; without it a failure would show the parameter as raw bytes.
void PrintTo(const LethalShot& shot, std::ostream* os) {
    *os << shot.name << " (role " << shot.role << ")";
}

class LethalShotTest : public SpecialRobotsTest, public testing::WithParamInterface<LethalShot> {
protected:
    // Picks the class that goes with the table row and returns it as the common base, through
    // which the test fires. Row 3 takes the default branch, so a new case of another class needs a
    // branch of its own.
    RobotShotgun* shooter(int role, engine::Vec3 at) {
        switch (role) {
        case 13:
            return robot<RobotShotgun1_3>(role, at);
        case 14:
            return robot<RobotShotgun1_4>(role, at);
        default:
            return robot<RobotShotgun>(role, at);
        }
    }
};

// The lethal hit names the robot that fired it, also when the pellet of a shell that split lands it.
TEST_P(LethalShotTest, TheLastHitNamesTheRobotThatFiredIt) {
    playerCollider();
    player->maxHp = 200;
    // With one point of health left, the first pellet to land is the lethal one, whatever its
    // damage.
    player->Health = 1;
    RobotShotgun* r = shooter(GetParam().role, {0, 0, 20});
    ASSERT_NE(r, nullptr);
    // The state is set and the shot fired by hand, so the test does not wait for the robot's own
    // timing.
    r->mState = StateStype::Shot;
    r->RoobtShooting();
    // At most 600 frames, ten seconds of flight; it stops at the death, so no later hit can change
    // who is named.
    for (int i = 0; i < 600 && !player->isDeath; ++i) {
        rt.step(kFrame);
    }
    ASSERT_TRUE(player->isDeath) << "the shot reaches the player";
    EXPECT_EQ(player->killedByRole, GetParam().role);
}

INSTANTIATE_TEST_SUITE_P(RobotKinds, LethalShotTest,
                         testing::Values(LethalShot{"shotgunner", 3}, LethalShot{"splitter", 13},
                                         LethalShot{"crosser", 14}),
                         [](const testing::TestParamInfo<LethalShot>& info) {
                             // Without this the cases would be numbered 0, 1 and 2 instead of
                             // carrying the robot's name.
                             return std::string(info.param.name);
                         });

// ---- The laser sniper ----

TEST_F(SpecialRobotsTest, LaserShotDamageFollowsTheChapterCappedAtHalfThePlayersHealth) {
    auto* laser = robot<RobotLaser>(16, {0, 0, 20});
    laser->mBuffer = Buffer(0, 50, 0); // bonuses do not change it
    const struct {
        int level;
        int maxHp;
        int power;
    } cases[] = {{1, 1000, 200},  {5, 1000, 200},  {6, 1000, 400},
                 {10, 1000, 400}, {11, 1000, 500}, {6, 601, 300}};
    for (const auto& c : cases) {
        level->LevelID = c.level;
        player->maxHp = c.maxHp;
        laser->ShootBullet();
        ASSERT_FALSE(bullets->bulletList.empty());
        // No frame runs in the loop, so the earlier bullets stay in the list, and back() is the
        // one just fired.
        EXPECT_EQ(bullets->bulletList.back()->mBulletData.Power, c.power) << "level " << c.level;
    }
}

// Both cases put the same crate halfway between sniper and player; only its move flag differs, so
// that flag alone decides whether the sniper fires.
TEST_F(SpecialRobotsTest, LaserLineRestingOnAMovablePropFiresPointEightSecondsLater) {
    const struct {
        bool movable;
        bool fires;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        engine::GameObject* crate = box({0, 1, 10}, {4, 4, 1}, "wall");
        crate->addComponent<EnvironmentBase>()->move = c.movable;
        auto* laser = robot<RobotLaser>(16, {0, 0, 20});
        player->mState = StateStype::Shot; // standing: the line rests on the head, no sweep
        laser->canShot = true;
        laser->PlayerArriveNav();
        const auto times = shotTimes(2.0f);
        if (c.fires) {
            ASSERT_FALSE(times.empty());
            EXPECT_GE(times[0], 0.8f);
            // The three frames leave room for the steps in which the line first finds the crate
            // and the aim begins.
            EXPECT_LE(times[0], 0.8f + 3 * kFrame);
            EXPECT_EQ(times.size(), 1u) << "the next aim waits for the shot to land";
        } else {
            EXPECT_TRUE(times.empty()) << "a fixed prop in the way is no target";
        }
        rt.scene().destroy(&laser->gameObject());
        rt.scene().destroy(crate);
        // The frame lets both removals take effect before the next case builds its own pair; a
        // crate left over would still stand in the line.
        rt.step(kFrame);
    }
}

// The sniper stands off along x, so the sweep across the player shows as a change in z alone, and
// that is the only coordinate the test records.
TEST_F(SpecialRobotsTest, WhileThePlayerCrouchesTheLaserLineSweepsTwoUnitsEachWayAcrossTheHead) {
    player->mState = StateStype::Dun;
    box({0, 1.6f, 0}, {0.1f, 4, 20}); // a screen through the head, so the line's end shows where it points
    auto* laser = robot<RobotLaser>(16, {20, 0, 0});
    laser->canShot = true;
    laser->PlayerArriveNav();
    // Both start at the middle, so a line that swung to one side only would leave the other at 0
    // and fail its check.
    float lowest = 0;
    float highest = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        rt.step(kFrame);
        const float z = laser->mMiaoZhunXian->getPosition(1).z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // The screen's near face is 0.05 in front of the player's centre, so over 20 units the line
    // ends at about 2 * 19.95 / 20 = 1.995, within the 0.02 allowed.
    EXPECT_NEAR(highest, 2.0f, 0.02f);
    EXPECT_NEAR(lowest, -2.0f, 0.02f);
    EXPECT_EQ(laser->mShootState, ShootState::Scanning) << "nothing to aim at behind a plain screen";
    EXPECT_TRUE(bullets->bulletList.empty());
}

// ---- The shield bearer ----

TEST_F(SpecialRobotsTest, ShieldBearerWalksWhileBlockedAndFiresOneSecondAfterTheLineClears) {
    playerCollider();
    auto* shield = robot<RobotDun>(15, {0, 0, 10});
    shield->transform().lookAt({0, 0, 0});
    shield->canShot = true;
    // Stands between the bearer at z = 10 and the player at the origin; moving it to z = 100 below
    // puts it behind the bearer and clears the line.
    engine::GameObject* wall = box({0, 1, 5}, {8, 6, 1});
    EXPECT_TRUE(shotTimes(0.5f).empty());
    EXPECT_EQ(shield->mState, StateStype::Run);

    wall->transform().setPosition({0, 1, 100});
    rt.step(kFrame);
    EXPECT_EQ(shield->mState, StateStype::Shot);
    // Counted from after the frame in which it stood up. The extra 0.05 seconds take in a second
    // shot that comes up to two frames late, while a third at 3.0 stays outside.
    const auto times = shotTimes(2.05f);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 1.0f, 2 * kFrame);
    EXPECT_NEAR(times[1], 2.0f, 2 * kFrame);
    player->isDeath = true;
    EXPECT_TRUE(shotTimes(2.0f).empty()) << "no rounds into a fallen player";
    player->isDeath = false;

    wall->transform().setPosition({0, 1, 5});
    rt.step(kFrame);
    EXPECT_EQ(shield->mState, StateStype::Run) << "blocked again: it walks in that frame";
    EXPECT_TRUE(shotTimes(1.5f).empty());
}

// A walk that gets no closer would leave the group standing for ever, out of the player's reach and
// never firing: the bearer holds its ground and fires into the cover in its way; right by the player
// it walks no further.
TEST_F(SpecialRobotsTest, ShieldBearerThatGetsNoCloserHoldsItsGroundAndFires) {
    playerCollider();
    auto* shield = robot<RobotDun>(15, {0, 0, 10});
    shield->transform().lookAt({0, 0, 0});
    shield->canShot = true;
    box({0, 1, 5}, {8, 6, 1}); // a wall the line of fire never gets round
    // Ends half a second before the stall limit, when the bearer must still be walking. The next
    // window runs well past the limit, which leaves time for the wait before its first shot.
    EXPECT_TRUE(shotTimes(RobotDun::kStallSeconds - 0.5f).empty());
    EXPECT_EQ(shield->mState, StateStype::Run);
    EXPECT_FALSE(shotTimes(RobotDun::kStallSeconds + 1.5f).empty()) << "it fires once its walk has stalled";
    EXPECT_EQ(shield->mState, StateStype::Shot);

    // The wall at z = 5 lies behind this second bearer, 1.5 units from the player, so nothing is
    // in its way and only the short distance is under test.
    auto* close = robot<RobotDun>(15, {0, 0, 1.5f});
    close->canShot = true;
    close->SetDestination();
    rt.step(kFrame);
    EXPECT_EQ(close->mState, StateStype::Shot) << "beside the player it stands and fires";
}

// Hits while walking push it 0.15 each, so two add up to 0.3, away from the player at the origin.
// The damage is the same in both states: Power less fangyuli, for each hit.
TEST_F(SpecialRobotsTest, ShieldBearerIsPushedBackPerHitOnlyWhileWalking) {
    const struct {
        StateStype state;
        float pushed;
    } cases[] = {{StateStype::Run, 0.3f}, {StateStype::Shot, 0.0f}};
    for (const auto& c : cases) {
        auto* shield = robot<RobotDun>(15, {0, 0, 10});
        shield->mState = c.state;
        const int health = shield->Health;
        BulletData hit;
        hit.Power = 100;
        shield->DesBlood(hit, false);
        shield->DesBlood(hit, false);
        // No frame is stepped in this test, so a change of position can come only from the hits
        // and not from walking.
        EXPECT_NEAR(shield->transform().position().z, 10 + c.pushed, 1e-4f);
        EXPECT_EQ(shield->Health, health - 2 * (100 - shield->mRobot_role->fangyuli));
        EXPECT_EQ(shield->mState, c.state) << "no flinch";
    }
}

// ---- The thrower ----

TEST_F(SpecialRobotsTest, ThrowerStandsThreeSecondsAfterCoverAndThrowsThreeTimesPerAppearance) {
    auto* thrower = robot<RobotBoomerang>(9, {0, 0, 10});
    thrower->canShot = true;
    float t = 0;
    // Steps frames until done() holds and returns the time that took. The condition is asked
    // before the first step, so one that already holds gives 0; when the limit runs out, about the
    // limit is returned, which the 3 second checks do not accept.
    auto runUntil = [&](auto done, float limit) {
        const float from = t;
        while (!done() && t - from < limit) {
            rt.step(kFrame);
            t += kFrame;
        }
        return t - from;
    };
    EXPECT_NEAR(runUntil([&] { return thrower->mState == StateStype::Shot; }, 10), 3.0f, 1.5f * kFrame);

    for (int appearance = 0; appearance < 2; ++appearance) {
        int throws = 0;
        BoomerangState last = BoomerangState::stop;
        runUntil(
            [&] {
                // Counts the moment a blade enters go, not each frame it spends there; last
                // remembers the frame before.
                if (thrower->b && thrower->b->state == BoomerangState::go && last != BoomerangState::go) {
                    ++throws;
                }
                // No blade counts as stop, so the next one seen in go is a new throw even if it is
                // another object.
                last = thrower->b ? thrower->b->state : BoomerangState::stop;
                return thrower->mState == StateStype::Dun;
            },
            30);
        EXPECT_EQ(throws, 3) << "appearance " << appearance;
        ASSERT_EQ(thrower->mState, StateStype::Dun);
        // Waits out the cover as well, so that the next round of the loop begins with the thrower
        // standing.
        EXPECT_NEAR(runUntil([&] { return thrower->mState == StateStype::Shot; }, 10), 3.0f, 1.5f * kFrame);
    }
}

} // namespace

namespace {

// Uses the templates themselves through the fixture's spawn, unlike the tests above, whose robots
// are put together in code.
class SpecialTemplatesTest : public RobotFixture {};

TEST_F(SpecialTemplatesTest, TheSpecialKindsCarryTheirLineShieldStatesAndBlade) {
    engine::LogCapture log;
    for (const char* sniper : {"robot_14", "robot_29"}) {
        // The cast gives null both for a failed spawn and for a robot of another class, so one
        // assertion covers the two.
        auto* laser = dynamic_cast<RobotLaser*>(spawn(sniper));
        ASSERT_NE(laser, nullptr) << sniper;
        ASSERT_NE(laser->mMiaoZhunXian, nullptr) << sniper << " draws its aiming line";
        EXPECT_TRUE(laser->mMiaoZhunXian->enabled());
    }
    for (const char* shield : {"robot_13", "robot_28"}) {
        RobotBase* robot = spawn(shield);
        ASSERT_NE(robot, nullptr);
        // Two states beyond those asked of every robot; these are looked for only on the shield
        // templates.
        for (const char* state : {"dunwalk", "dunpaiwalksheji"}) {
            EXPECT_TRUE(robot->robotAnimator->hasState(state)) << shield << " " << state;
        }
    }
    for (const char* boss : {"robot_15", "robot_30"}) {
        RobotBase* robot = spawn(boss);
        ASSERT_NE(robot, nullptr);
        ASSERT_NE(robot->mHealthBar, nullptr);
        EXPECT_EQ(robot->mHealthBar->type, 1) << boss << " shows the boss bar";
        // Compared with the bar of an ordinary robot spawned for the purpose, so the bars' sizes
        // may change as long as the boss's stays the larger.
        EXPECT_GT(robot->mHealthBar->scale, spawn("Robot1")->mHealthBar->scale)
            << boss << "'s bar reads larger";
    }
    auto blade = game::ResourcesManager::Load<engine::Template>("Boomerang");
    ASSERT_NE(blade, nullptr);
    engine::GameObject* obj = blade->instantiate(rt.scene());
    EXPECT_NE(obj->getComponent<game::BulletBoomerang>(), nullptr);
    EXPECT_GE(obj->transform().childCount(), 1) << "the spinning visual";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

} // namespace

namespace {

class SpecialMovementsTest : public RobotFixture {};

// Fires one shot from each template and looks at the class of its movement and at the distance
// that movement was given.
TEST_F(SpecialMovementsTest, PhantomsAndSplittersFireTheirOwnMovementsAimedAtThePlayer) {
    const struct {
        const char* name;
        std::type_index movement;
    } cases[] = {{"robot_3", typeid(BulletFadeOut)},
                 {"robot_11", typeid(BulletShotGun1_3)},
                 {"robot_12", typeid(BulletShotGun1_4)},
                 {"Robot1", typeid(BulletBasicsNomorl)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RobotBase* robot = spawn(c.name);
        ASSERT_NE(robot, nullptr);
        robot->StartGame();
        robot->mState = StateStype::Shot;
        // Emptied so that the count of one below, and the bullet at index 0, belong to this shot.
        bullets->bulletList.clear();
        // The two families have no shared call used here, so each is tried in turn; a robot of
        // neither would fire nothing and fail the count.
        if (auto* rifleman = dynamic_cast<Robot1*>(robot)) {
            rifleman->RoobtShooting();
        } else if (auto* shotgunner = dynamic_cast<RobotShotgun*>(robot)) {
            shotgunner->RoobtShooting();
        }
        ASSERT_EQ(bullets->bulletList.size(), 1u);
        BulletBasics* movement = bullets->bulletList[0]->mBulletBasics;
        ASSERT_NE(movement, nullptr);
        EXPECT_EQ(std::type_index(typeid(*movement)), c.movement);
        // Stays at -1 for a movement that is neither of the two kinds below, and that value fails
        // the check of the length for all but the normal movement.
        float distance = -1;
        if (auto* fade = dynamic_cast<BulletFadeOut*>(movement)) {
            distance = fade->distance;
        } else if (auto* split = dynamic_cast<BulletSplitting*>(movement)) {
            distance = split->distance;
        }
        if (c.movement != typeid(BulletBasicsNomorl)) {
            // Measured from the muzzle to the player's root; the two units allow for an aim at
            // some other point of the player.
            EXPECT_NEAR(distance, glm::length(robot->MuzzlePosition() - player->transform().position()), 2.0f)
                << "the way to the player";
        }
    }
}

} // namespace

namespace {

// Gathers the roles of every level's robot groups into one set and asks each role of the table
// whether it is in it. It needs no scene, so it makes a runtime of its own instead of using a
// fixture.
TEST(ShippedLevels, EveryRobotRoleFightsInAtLeastOneOfTheFirstHundredLevels) {
    engine::Runtime rt{testing_support::testOptions()};
    engine::LogCapture quiet;
    auto& tables = Singleton<LocalModelManager>::GetSingleton();
    std::set<int> fielded;
    for (const Level_LevelID& level : tables.GetLevel_LevelIDModelInstance().GetAllElements()) {
        // A level without a row under its own id in the designer table simply adds no roles.
        if (const Level_RobotDesigner* row =
                tables.GetLevel_RobotDesignerModelInstance().GetElementById(level.id)) {
            for (const std::vector<int>& group : parseRobotGroups(*row)) {
                fielded.insert(group.begin(), group.end());
            }
        }
    }
    // Holds the number of roles fixed, so a table read only in part cannot pass; adding a role
    // means changing this number and placing the role in a level.
    ASSERT_EQ(tables.GetRobot_roleModelInstance().GetAllElements().size(), 33u);
    for (const Robot_role& role : tables.GetRobot_roleModelInstance().GetAllElements()) {
        EXPECT_TRUE(fielded.contains(role.id)) << role.name << " (role " << role.id << ") is in no level";
    }
    // No fixture cleans up here, so the test itself releases the game's process-wide state, while
    // the runtime it passes still exists.
    ReleaseGameProcess(&rt);
}

} // namespace
