/*
 * Checks the rules of a fight piece by piece: whom the player aims at, how groups follow each
 * other, what a hit takes away, how long effects last, and how bullets and muzzle flashes return
 * to their pools. Robots, props and bullets are made by hand in the fixture's scene and given just
 * the values a rule depends on. Time moves in chosen steps, so a limit can be approached from both
 * sides. Groups are counted in the level and pooled objects in a static table, and the tests set
 * these directly before they call the rule.
 */
#include "support/BattleFixture.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/Widgets.h"
#include "game/app/GameComponents.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/frame/NotificationCenter.h"
#include "game/level/EnvironmentBase.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

using namespace game;

namespace {

class CombatRulesTest : public testing_support::BattleFixture {
protected:
    // Builds a robot without a template: a position for the aim, a state for its rank, and a role
    // that carries the defence. The scene owns it, and its 200 health is the figure the damage
    // cases count down from.
    RobotBase* robot(engine::Vec3 at, StateStype state, int fangyuli = 0) {
        auto* r = rt.scene().createObject("robot")->addComponent<RobotBase>();
        r->transform().setPosition(at);
        r->mState = state;
        Robot_role role;
        role.fangyuli = fangyuli;
        r->mRobot_role = role;
        r->Health = 200;
        return r;
    }
};

TEST_F(CombatRulesTest, TheAimPrefersShootersThenRunnersThenTheLeastOffsetThenTheNearest) {
    EXPECT_TRUE(spawner->GetRoobt().isFinish) << "an empty group";
    RobotBase* far = robot({-20, 0, 0}, StateStype::Dun);
    RobotBase* runner = robot({-8, 0, 0}, StateStype::Run);
    spawner->roobtList = {far, runner};
    EXPECT_EQ(spawner->GetRoobt().obj.get(), runner);
    RobotBase* shooterA = robot({-15, 0, 6}, StateStype::Shot);
    RobotBase* shooterB = robot({-15, 0, 2}, StateStype::Shot);
    // Both shooters are farther off in x than the runner, 15 against 8, yet go before him: the
    // state outranks the distance. Between the two, x is equal and z decides, 2 against 6.
    spawner->roobtList = {far, runner, shooterA, shooterB};
    const RoobtClassModel aim = spawner->GetRoobt();
    EXPECT_FALSE(aim.isFinish);
    EXPECT_EQ(aim.obj.get(), shooterB) << "equal x offset: the nearer one";
    // The dead stay in the list, so the search itself has to pass over them and report the group
    // as finished.
    for (RobotBase* r : {far, runner, shooterA, shooterB}) {
        r->mState = StateStype::Death;
    }
    EXPECT_TRUE(spawner->GetRoobt().isFinish);
    EXPECT_EQ(spawner->GetRoobt().obj.get(), nullptr);
}

TEST_F(CombatRulesTest, OnlyTheLastDeathOfAGroupMovesTheBattleOn) {
    level->levelGroup = 1;
    level->maxLevelGroup = 3; // two groups and the end
    spawner->currentAICount = 3;
    engine::LogCapture log;
    spawner->RobotDeath();
    spawner->RobotDeath();
    EXPECT_EQ(level->levelGroup, 1);
    spawner->RobotDeath();
    EXPECT_EQ(level->levelGroup, 2) << "the third death starts the next group";
    // A count of 1 makes the next death the last of group 2. The number after it would be 3, the
    // maximum, which stands for the end and not for a group.
    spawner->currentAICount = 1;
    spawner->RobotDeath();
    EXPECT_EQ(level->levelGroup, 2) << "the last group sends the player to the end instead";
    EXPECT_TRUE(player->isFinish);
    EXPECT_TRUE(player->navRunTime);
}

// One hit on a robot of 200 health, with the health left and the damage number the player sees.
struct DefenceCase {
    int power;
    int defence;
    bool doubled;
    int expectedHealth;
    const char* shown; // "" = no number
    // Found by GoogleTest through the argument's type, so a failing case prints as a sentence
    // instead of raw bytes.
    friend void PrintTo(const DefenceCase& c, std::ostream* os) {
        *os << "power " << c.power << " against defence " << c.defence << (c.doubled ? ", doubled" : "");
    }
};

class DefenceRuleTest : public CombatRulesTest, public ::testing::WithParamInterface<DefenceCase> {};

TEST_P(DefenceRuleTest, HitsGoThroughTheDefence) {
    const DefenceCase& c = GetParam();
    RobotBase* r = robot({-10, 0, 0}, StateStype::Dun, c.defence);
    BulletData data;
    data.Power = c.power;
    r->DesBlood(data, c.doubled);
    EXPECT_EQ(r->Health, c.expectedHealth);
    // Looked up by name in the scene, where nothing else has made one, so a null result means the
    // hit showed no number.
    engine::GameObject* number = rt.scene().find("bloodText");
    if (std::string(c.shown).empty()) {
        EXPECT_EQ(number, nullptr);
    } else {
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getComponentInChildren<engine::Text>()->text(), c.shown);
    }
}

// A hit below the defence, 30 against 40, does nothing and shows nothing. An equal one takes
// nothing either but shows "-0". Doubling comes before the defence: 30 * 2 - 40 = 20 leaves 180,
// whereas doubling the difference of -10 would have left the robot unhurt.
INSTANTIATE_TEST_SUITE_P(Cases, DefenceRuleTest,
                         ::testing::Values(DefenceCase{30, 40, false, 200, ""},
                                           DefenceCase{40, 40, false, 200, "-0"},
                                           DefenceCase{30, 40, true, 180, "-20"}),
                         [](const ::testing::TestParamInfo<DefenceCase>& info) {
                             const DefenceCase& c = info.param;
                             return "Power" + std::to_string(c.power) + "AgainstDefence" +
                                    std::to_string(c.defence) + (c.doubled ? "Doubled" : "");
                         });

TEST_F(CombatRulesTest, PlayerDamageHasAFloorAndStatusTimersFollowTheirRules) {
    player->Health = 100;
    BulletData weak;
    weak.Power = 5;
    // 5 - 10 would be below zero; the floor turns it into 1, so 100 becomes 99.
    player->mPlayerCurrentLVModel.def = 10;
    player->DesBlood(weak);
    EXPECT_EQ(player->Health, 99) << "at least 1 whatever the defence";
    player->isGotoNextBuff = true;
    player->DesBlood(weak);
    EXPECT_EQ(player->Health, 99) << "no damage while running between groups";
    player->isGotoNextBuff = false;

    // The second stun comes one second into the first. At 2.05 s the first has run out, while a
    // restarted one would still have most of its time to go.
    player->SetXuanYunBuff();
    rt.stepSeconds(1.0f);
    player->SetXuanYunBuff();
    rt.stepSeconds(1.05f);
    EXPECT_FALSE(player->xuanyunState) << "a second stun does not extend the first";

    // Started at 0 s and again at 4 s. At 8.5 s the first five seconds are long over but only 4.5
    // s of the second have passed; at 9.1 s it has ended.
    player->Reverse();
    rt.stepSeconds(4.0f);
    player->Reverse();
    rt.stepSeconds(4.5f);
    EXPECT_TRUE(player->reverseState) << "a second reversal restarts the five seconds";
    rt.stepSeconds(0.6f);
    EXPECT_FALSE(player->reverseState);
}

TEST_F(CombatRulesTest, HealthStopsAtZeroAndASecondLethalHitReportsNoSecondDeath) {
    engine::LogCapture log;
    player->Health = 5;
    BulletData lethal;
    lethal.Power = 30;
    player->DesBlood(lethal);
    // The first hit takes 5 - 30 and stops at 0. The second must neither lower the health nor
    // report again.
    player->DesBlood(lethal);
    EXPECT_EQ(player->Health, 0);
    EXPECT_TRUE(player->isDeath);
    int deaths = 0;
    for (const auto& line : log.lines()) {
        // Both parts must be in one line, and the "&" after the 1 keeps scenes=10 and the like
        // from counting.
        if (line.text.find("voltarro_levelpower") != std::string::npos &&
            line.text.find("scenes=1&") != std::string::npos) {
            ++deaths;
        }
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(CombatRulesTest, ABulletReturnsInTheFirstFrameItsAgeExceedsItsLifetime) {
    engine::GameObject* obj = rt.scene().createObject("TestBullet");
    auto* bullet = obj->addComponent<Bullet>();
    // Indexing the map creates an empty pool under this name, which the bullet needs for its
    // return; an unknown name is logged as an error, as the end of the test shows.
    BulletPoolManager::PoolDic["TestBullet"];
    BulletData data;
    // Standing still, the bullet can end only by its age.
    data.Speed = 0;
    data.DestoryTime = 0.5f;
    data.BulletModel = BulletModel("TestBullet", "", "");
    bullet->Init(data, obj->addComponent<BulletBasicsNomorl>(), BulletStyle::Normal);
    bullets->AddBullet(bullet);
    // Quarter-second frames add up exactly: at 0.5 s the bullet still flies, past it, it is gone.
    rt.step(0.25f);
    rt.step(0.25f);
    EXPECT_TRUE(obj->activeSelf());
    rt.step(0.25f);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_TRUE(bullets->bulletList.empty());
    EXPECT_EQ(BulletPoolManager::PoolDic["TestBullet"].size(), 1u);
    engine::LogCapture log;
    BulletPoolManager::Recovery("NoSuchPool", obj);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "没有这个对象池！！！==NoSuchPool"));
}

TEST_F(CombatRulesTest, LevelsAboveAHundredDrawEveryRandomLayoutOnceBeforeRepeating) {
    std::set<int> drawn;
    // The numbers from 4 to 24 are 21 values, so 21 draws that fill a set of 21 contain each once.
    // The list of numbers still to draw is then used up.
    for (int i = 0; i < 21; ++i) {
        const int id = level->RandomLevel();
        EXPECT_GE(id, 4);
        EXPECT_LE(id, 24);
        drawn.insert(id);
    }
    EXPECT_EQ(drawn.size(), 21u);
    EXPECT_TRUE(level->levelRandom.empty());
}

TEST_F(CombatRulesTest, AMissingTableRowKeepsTheBattleFromStarting) {
    engine::LogCapture log;
    level->LevelID = 0; // no such row (levels above a hundred draw random layouts instead)
    // The failure has to come back as the return value as well as in the log, since the caller
    // decides by it.
    EXPECT_FALSE(level->InitData());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Level_LevelID"));
    EXPECT_FALSE(level->loadError.empty());
}

TEST_F(CombatRulesTest, PropsTakeDamageOnlyInTheirGroupAndFreeOnlyPlainPointsWhenDestroyed) {
    auto* prop = rt.scene().createObject("Crate")->addComponent<EnvironmentBase>();
    prop->id = 7;
    prop->hp = 30;
    prop->group = 2;
    // The shared number 7 ties the points to the prop: when the prop goes, the points are found by
    // EnvironmentID.
    auto point = [&](NavType type) {
        auto* nav = rt.scene().createObject("NavPos")->addComponent<NavBase>();
        nav->EnvironmentID = 7;
        nav->type = type;
        return nav;
    };
    NavBase* plain = point(NavType::None);
    NavBase* shield = point(NavType::Dun);
    // Gives the new components a frame before the first hit.
    rt.step();
    level->levelGroup = 1;
    // 30 would destroy the prop in one hit if its group did not protect it.
    prop->DesHp(30);
    EXPECT_EQ(prop->hp, 30) << "group 2's prop takes nothing while group 1 is fought";
    level->levelGroup = 2;
    prop->DesHp(10);
    EXPECT_EQ(prop->hp, 20);
    EXPECT_TRUE(prop->gameObject().activeSelf());
    // 30 - 10 - 20 reaches exactly 0, which already counts as destroyed.
    prop->DesHp(20);
    EXPECT_FALSE(prop->gameObject().activeSelf()) << "exactly 0 destroys it";
    EXPECT_FALSE(plain->canNav);
    EXPECT_TRUE(shield->canNav) << "shield points stay usable";
}

} // namespace

TEST_F(CombatRulesTest, APooledBulletFiredAgainFliesWithTheOneMovementItKept) {
    engine::GameObject* obj = rt.scene().createObject("TestBullet");
    auto* bullet = obj->addComponent<Bullet>();
    BulletPoolManager::PoolDic["TestBullet"];
    BulletData data;
    data.Speed = 0;
    data.DestoryTime = 0.2f;
    data.BulletModel = BulletModel("TestBullet", "", "");
    // For returns the movement the object already has or adds one. Adding a new one at every shot
    // would leave the old ones attached and moving the same bullet.
    BulletBasicsNomorl* first = BulletBasicsNomorl::For(*obj);
    bullet->Init(data, first, BulletStyle::Normal);
    bullets->AddBullet(bullet);
    rt.step(0.25f); // past its age: back in the pool
    ASSERT_FALSE(obj->activeSelf());

    // The pool holds just this bullet, so taking one out must give the same object back.
    ASSERT_EQ(BulletPoolManager::GetGameObject(rt.scene(), "TestBullet"), obj);
    BulletBasicsNomorl* again = BulletBasicsNomorl::For(*obj);
    EXPECT_EQ(again, first);
    EXPECT_EQ(obj->getComponents<BulletBasicsNomorl>().size(), 1u);
    obj->transform().setPosition({0, 0, 0});
    obj->transform().lookAt({0, 0, 10});
    data.Speed = 4;
    data.DestoryTime = 10;
    bullet->Init(data, again, BulletStyle::Normal);
    bullets->AddBullet(bullet);
    rt.step(0.25f);
    // 4 units per second over 0.25 s is 1; a second movement left on the object would have brought
    // it to 2.
    EXPECT_NEAR(obj->transform().position().z, 1.0f, 1e-4f); // one step of 4 units/s, not two
}

TEST_F(CombatRulesTest, AMuzzleFlashGoesBackToItsPoolWhenItEndsAndPlaysAgainWhenTaken) {
    engine::GameObject* flash = BulletPoolManager::GetGameObject(rt.scene(), "Fire_Rifle");
    ASSERT_NE(flash, nullptr);
    auto* burst = flash->getComponent<engine::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    // At most two seconds in steps of 1/60; a flash that never ends fails the next check.
    for (int i = 0; i < 120 && flash->activeSelf(); ++i) {
        rt.step(1.0f / 60.0f);
    }
    EXPECT_FALSE(flash->activeSelf());
    // Switched off but not marked for destruction, otherwise the pool would hand out a dying
    // object.
    EXPECT_FALSE(flash->destroyPending());
    // The first flash built its kind's spares ahead; it waits behind them.
    EXPECT_EQ(BulletPoolManager::PoolDic["Fire_Rifle"].size(), BulletPoolManager::kSpareEffects + 1u);

    engine::GameObject* taken = nullptr;
    // The pool gives out in the order things came in, so the flash is the last of kSpareEffects +
    // 1 objects; hence the <= in the bound.
    for (int i = 0; i <= BulletPoolManager::kSpareEffects && taken != flash; ++i) {
        taken = BulletPoolManager::GetGameObject(rt.scene(), "Fire_Rifle");
        ASSERT_NE(taken, nullptr);
        EXPECT_TRUE(taken->activeInHierarchy()) << "a spare taken from the pool is switched on";
    }
    EXPECT_EQ(taken, flash);
    // One frame is enough to show that the burst plays anew; without a restart the object would be
    // active but have no particles left.
    rt.step(1.0f / 60.0f);
    EXPECT_GT(burst->aliveCount(), 0u);
}
