/*
 * Tests the player's gun by playing frames of a real battle scene and looking at the bullets that
 * appear. The fixture builds the player model and battle flow; equip puts a gun in hand, leaves
 * the player in cover and starts the battle, after which a test sets bonuses, injects a press and
 * steps frames. New bullets are found by comparing the shared bullet list before and after a step.
 * On this rest the checks of power, spread, aim, critical hits, firing interval, stun and the
 * conditions that block firing. Parameterised cases hold the expected numbers, while the rows for
 * guns and bullets come from the game's own tables.
 */
#include "support/BattleFixture.h"

#include "engine/scene/GameObject.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BulletBase.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/NotificationCenter.h"
#include "game/player/GunBase.h"
#include "game/robots/RobotBase.h"
#include "game/tables/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace {

// The player's gun in the hand of a player in cover, in a started battle: the player model holds
// the upgrades, the battle flow the started flag, the spawner the robots to aim at. The finger is
// the test's.
class GunTest : public testing_support::BattleFixture {
protected:
    GunTest() {
        model = rt.scene().createObject("PlayerModel")->addComponent<PlayerModel>();
        flow = rt.scene().createObject("GameManger")->addComponent<GameManger>();
        // Records the announced targets in order, so a test can check both which robot was named
        // and how often.
        hub->AddObserver<LocalMessageType::CC_CHNAGE_ROBOT>(
            this, [this](RobotTarget* robot) { aimedAt.push_back(robot); });
        clearUpgrades();
    }
    // The callback captures this and appends to aimedAt, so it has to be removed before that
    // member is destroyed.
    ~GunTest() override { hub->RemoveObserver(this, LocalMessageType::CC_CHNAGE_ROBOT); }

    // Zeroes the bonuses in both places the gun draws them from, the player model and this
    // battle's level model, so that a test sees only the bonuses it sets itself.
    void clearUpgrades() {
        model->atk = 0;
        model->atkSpeed = 0;
        model->powerEnemy = 0;
        model->doubleAtk = 0;
        player->mPlayerCurrentLVModel = PlayerCurrentLVModel{};
    }

    // Puts gun `gunRow` of PlayerGuns_SkillPoint in the player's hand at upgrade `level` (none
    // stored when 0), the way a battle start does, and starts the battle.
    GunBase* equip(int gunRow, int level = 0) {
        // The level is stored per gun under a key ending in the row number, and has to be there
        // before SetPlayerModel builds the gun. With level 0 nothing is written, which lets a test
        // check the fallback to level 1.
        if (level > 0) {
            PlayerDataModule::SetInt("Player_Gun_Level_" + std::to_string(gunRow), level);
        }
        model->currentGunID = gunRow;
        player->SetPlayerModel();
        player->mState = StateStype::Dun;
        // Without the started flag a press neither rises nor fires, as the gate tests show. The
        // step after it gives the scene one frame with the gun in hand before the test goes on.
        flow->isStartGame = true;
        rt.step();
        return player->gun.get();
    }

    // The id has to exist in the table, because the row pointer is dereferenced directly.
    static const PlayerGuns_SkillPoint& gunRow(int id) {
        return *Singleton<LocalModelManager>::GetSingleton()
                    .GetPlayerGuns_SkillPointModelInstance()
                    .GetElementById(id);
    }
    static const Bullet_style& bulletRow(int id) {
        return *Singleton<LocalModelManager>::GetSingleton().GetBullet_styleModelInstance().GetElementById(
            id);
    }

    // These only inject the pointer event, so tests step a frame before they read how the player
    // reacted.
    void press() { rt.input().injectPointerDown({360, 640}); }
    void release() { rt.input().injectPointerUp({360, 640}); }

    // The bullets the gun fired in one frame, in firing order.
    std::vector<BulletBase*> frame() {
        // Takes the bullets known before the step, so that what is left afterwards was fired in
        // this frame. Entries whose object is gone give null and are skipped, and so are robots'
        // bullets.
        std::set<BulletBase*> before;
        for (const auto& b : bullets->bulletList) {
            before.insert(b.get());
        }
        rt.step();
        std::vector<BulletBase*> fired;
        for (const auto& b : bullets->bulletList) {
            if (BulletBase* bullet = b.get();
                bullet && !before.count(bullet) && !bullet->mBulletData.IsRobot) {
                fired.push_back(bullet);
            }
        }
        return fired;
    }
    // Frames until the gun next fires (at most `limit`), with what it fired.
    std::pair<int, std::vector<BulletBase*>> untilShot(int limit = 60) {
        for (int n = 1; n <= limit; ++n) {
            auto fired = frame();
            if (!fired.empty()) {
                return {n, fired};
            }
        }
        return {-1, {}};
    }
    // The bullets fired over `frames` frames.
    std::vector<BulletBase*> firedOver(int frames) {
        std::vector<BulletBase*> all;
        for (int i = 0; i < frames; ++i) {
            for (BulletBase* b : frame()) {
                all.push_back(b);
            }
        }
        return all;
    }

    // A robot of the group standing at `at` in `state`, with a head at 1.7 m.
    RobotBase* robotAt(engine::Vec3 at, StateStype state, int id) {
        engine::GameObject* obj = rt.scene().createObject("robot");
        obj->transform().setPosition(at);
        auto* r = obj->addComponent<RobotBase>();
        // The head is a child of the robot, so its world position follows the body: a robot at
        // (-12, 0, 2) has its head at (-12, 1.7, 2).
        engine::GameObject* head = rt.scene().createObject("Head", &obj->transform());
        head->transform().setLocalPosition({0, 1.7f, 0});
        r->head = head;
        r->mState = state;
        r->robotID = id;
        // Being in the spawner's list is what offers the robot to the gun as a target; the scene
        // object alone is not entered there.
        spawner->roobtList.emplace_back(r);
        return r;
    }

    PlayerModel* model = nullptr;
    GameManger* flow = nullptr;
    std::vector<RobotTarget*> aimedAt; // the payloads of CC_CHNAGE_ROBOT
};

// Signed yaw difference in degrees, in (-180, 180].
float yawBetween(const engine::Transform& a, const engine::Transform& b) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough.
    // Yaws of 359.5 and 0.5 differ by 359, which becomes -1.
    float d = std::fmod(a.eulerAngles().y - b.eulerAngles().y, 360.0f);
    if (d > 180) {
        d -= 360;
    } else if (d <= -180) {
        d += 360;
    }
    return d;
}

// ---- power and upgrade level ----

struct PowerCase {
    std::string name;
    int gun;          // row of PlayerGuns_SkillPoint
    int level;        // stored upgrade level, 0 for none
    int levelAtk = 0; // this battle's attack bonus (the level model)
    int modelAtk = 0; // the upgrades' attack (the player model)
    // GoogleTest finds this by argument type and prints the case's name in failures instead of its
    // raw bytes.
    friend void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }
};

class GunPowerTest : public GunTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(GunPowerTest, EachBulletCarriesTheBulletRowsPowerPlusTheGunsUpgradesAndTheAttackBonuses) {
    const PowerCase& c = GetParam();
    GunBase* gun = equip(c.gun, c.level);
    ASSERT_NE(gun, nullptr);
    const PlayerGuns_SkillPoint& row = gunRow(c.gun);
    // A gun with no stored level counts as level 1, and level 1 adds nothing: at level 5 the row's
    // add_power counts four times.
    const int levelNow = c.level > 0 ? c.level : 1;
    const int expectedPower = bulletRow(row.bullet_id).power + row.add_power * (levelNow - 1);
    EXPECT_EQ(gun->bulletID, row.bullet_id);
    EXPECT_EQ(gun->bulletPower, expectedPower);

    // The bonuses are set only after the gun's own power has been checked, so the bullets show
    // that they are added at the shot and not when the gun is equipped. In the case with 5 and 7,
    // each bullet carries 12 more than the gun's power.
    player->mPlayerCurrentLVModel.atk = c.levelAtk;
    model->atk = c.modelAtk;
    press();
    const auto [frames, fired] = untilShot();
    ASSERT_FALSE(fired.empty()) << "the risen player fires";
    for (BulletBase* b : fired) {
        EXPECT_EQ(b->mBulletData.Power, expectedPower + c.levelAtk + c.modelAtk);
        EXPECT_EQ(b->mBulletData.id, row.bullet_id);
    }
}

// GoogleTest takes the name from the last argument; it has to be unique within the suite and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Guns, GunPowerTest,
                         ::testing::Values(PowerCase{"RifleWithNoLevelStored", 1, 0},
                                           PowerCase{"RifleAtLevelOne", 1, 1},
                                           PowerCase{"RifleAtLevelFive", 1, 5},
                                           PowerCase{"ShotgunAtLevelOne", 2, 1},
                                           PowerCase{"ShotgunAtLevelFour", 2, 4},
                                           PowerCase{"RifleAtLevelThreeWithBothAttackBonuses", 1, 3, 5, 7}),
                         [](const ::testing::TestParamInfo<PowerCase>& info) { return info.param.name; });

// ---- the fan ----

TEST_F(GunTest, TheShotgunFiresThreePelletsAtMinusOneZeroAndPlusOneDegreesFromTheMuzzle) {
    // There is no robot in the scene, so nothing turns the shot towards a target and the pellets
    // can be measured against the muzzle's own direction.
    GunBase* gun = equip(2);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->bulletCount, 3);
    press();
    const auto [frames, fired] = untilShot();
    ASSERT_EQ(fired.size(), 3u);
    const engine::Transform& muzzle = gun->bulletPosition->transform();
    const float expected[] = {-1.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(yawBetween(fired[i]->transform(), muzzle), expected[i], 1e-3f) << "pellet " << i;
        // Compares the stored start point and not the current position, which may already have
        // moved on by the time the frame ends.
        EXPECT_NEAR(glm::length(fired[i]->startPostion - muzzle.position()), 0, 1e-4f) << "from the muzzle";
    }
    EXPECT_TRUE(aimedAt.empty()) << "no robot to aim at: nothing is announced";
}

TEST_F(GunTest, TheRifleFiresOneBulletWithARandomSpreadWithinOneDegree) {
    GunBase* gun = equip(1);
    press();
    // Rounding to hundredths makes the yaws countable: 0.374 degrees becomes 37. A spread drawn
    // once and reused would leave a single entry after twelve shots, while fresh draws may repeat
    // now and then, hence more than 6 and not 12.
    std::set<int> spreads; // in hundredths of a degree
    for (int shot = 0; shot < 12; ++shot) {
        const auto [frames, fired] = untilShot();
        ASSERT_EQ(fired.size(), 1u) << "shot " << shot;
        const float yaw = yawBetween(fired[0]->transform(), gun->bulletPosition->transform());
        EXPECT_LE(std::fabs(yaw), 1.0f + 1e-4f);
        spreads.insert(static_cast<int>(std::lround(yaw * 100)));
    }
    EXPECT_GT(spreads.size(), 6u) << "the spread is drawn anew for each shot";
}

TEST_F(GunTest, ARobotInTheOpenIsShotAtTheHeadAndOneInCoverAtHipHeight) {
    equip(1);
    RobotBase* open = robotAt({-12, 0, 2}, StateStype::Shot, 41);
    press();
    // Not const, unlike in the other tests, because std::tie assigns the second shot to the same
    // two names further down.
    auto [frames, fired] = untilShot();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0]->shotHead);
    EXPECT_EQ(fired[0]->robotID, 41);
    ASSERT_EQ(aimedAt.size(), 1u);
    EXPECT_EQ(aimedAt[0], open) << "CC_CHNAGE_ROBOT names the robot aimed at";
    const engine::Vec3 toHead = glm::normalize(open->head->transform().position() - fired[0]->startPostion);
    // Both directions have length 1, so their dot product is the cosine of the angle between them.
    // Greater than cos(1.01 degrees) means an angle below 1.01 degrees: the spread of up to one
    // degree plus a little for rounding.
    EXPECT_GT(glm::dot(fired[0]->transform().forward(), toHead), std::cos(glm::radians(1.01f)));

    // The same robot now ducks, so only its state differs between the two shots. The aim point
    // keeps the head's x and z but uses a height of 1.5, and the shot no longer counts as a head
    // shot.
    open->mState = StateStype::Dun;
    std::tie(frames, fired) = untilShot();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FALSE(fired[0]->shotHead);
    const engine::Vec3 head = open->head->transform().position();
    const engine::Vec3 hip = glm::normalize(engine::Vec3(head.x, 1.5f, head.z) - fired[0]->startPostion);
    EXPECT_GT(glm::dot(fired[0]->transform().forward(), hip), std::cos(glm::radians(1.01f)));
}

// ---- critical hits ----

struct CriticalCase {
    std::string name;
    float modelChance; // doubleAtk of the player model, percent
    float levelChance; // doubleAtk of this battle's level model, percent
    int minShare;      // critical shots of 100, at least
    int maxShare;      // and at most
    friend void PrintTo(const CriticalCase& c, std::ostream* os) { *os << c.name; }
};

class GunCriticalTest : public GunTest, public ::testing::WithParamInterface<CriticalCase> {};

// The two chances are added and compared with a whole draw from 0 to 99. A sum of 50 wins on the
// draws 0 to 49, which is half of them; 99 loses only on the draw 99; 100 wins on all of them and
// 0 on none.
TEST_P(GunCriticalTest, AShotIsCriticalWhenTheTwoChancesTogetherExceedItsDrawOfZeroTo99) {
    const CriticalCase& c = GetParam();
    equip(1);
    model->doubleAtk = c.modelChance;
    player->mPlayerCurrentLVModel.doubleAtk = c.levelChance;
    press();
    int critical = 0;
    for (int shot = 0; shot < 100; ++shot) {
        const auto [frames, fired] = untilShot();
        ASSERT_EQ(fired.size(), 1u);
        critical += fired[0]->mBulletData.doubleHit ? 1 : 0;
    }
    EXPECT_GE(critical, c.minShare);
    EXPECT_LE(critical, c.maxShare);
}

// The draws are random, so the middle cases need room. At 50 percent, 100 shots give 50 critical
// hits with a standard deviation of 5, and 35 to 65 is three deviations each way. The two extreme
// cases are exact.
INSTANTIATE_TEST_SUITE_P(Chances, GunCriticalTest,
                         ::testing::Values(CriticalCase{"NoChanceNeverCritical", 0, 0, 0, 0},
                                           CriticalCase{"UpgradesAndBattleBonusMakeHalf", 30, 20, 35, 65},
                                           CriticalCase{"ABattleBonusOfAHundredAlways", 0, 100, 100, 100},
                                           CriticalCase{"NinetyNineMissesOnlyTheTopDraw", 99, 0, 95, 100}),
                         [](const ::testing::TestParamInfo<CriticalCase>& info) { return info.param.name; });

// ---- cadence and attack speed ----

struct CadenceCase {
    std::string name;
    int gun;
    float frameSeconds; // the length of each frame
    float attackSpeed;  // atkSpeed of the level model and of the player model, each
    int framesApart;    // between two shots
    friend void PrintTo(const CadenceCase& c, std::ostream* os) { *os << c.name; }
};

class GunCadenceTest : public GunTest, public ::testing::WithParamInterface<CadenceCase> {};

// Attack speed (the upgrades' and the battle's bonus together) shortens the interval to
// interval x 100 / (100 + attack speed) and speeds the rounds.
TEST_P(GunCadenceTest, TheGunCountsFramesToItsIntervalShortenedByAttackSpeed) {
    const CadenceCase& c = GetParam();
    GunBase* gun = equip(c.gun);
    // The same value goes into both models, so the total is twice the case's number: 6 gives 100 /
    // 112 of the interval, which brings the rifle from 8 frames to 7, and 3 gives 100 / 106, which
    // brings the shotgun from 13 to 12.
    player->mPlayerCurrentLVModel.atkSpeed = c.attackSpeed;
    model->atkSpeed = c.attackSpeed;
    press();
    rt.step(c.frameSeconds);
    std::vector<int> gaps;
    std::vector<BulletBase*> last;
    int sinceShot = 0;
    bool firstSeen = false;
    // The new bullets are collected here and not with frame(), which steps by the default length.
    // Four gaps take five shots; at 13 frames a gap that is 52 frames after the first shot, well
    // within 80.
    for (int i = 0; i < 80 && gaps.size() < 4; ++i) {
        std::set<BulletBase*> before;
        for (const auto& b : bullets->bulletList) {
            before.insert(b.get());
        }
        rt.step(c.frameSeconds);
        ++sinceShot;
        std::vector<BulletBase*> fired;
        for (const auto& b : bullets->bulletList) {
            if (BulletBase* bullet = b.get(); bullet && !before.count(bullet)) {
                fired.push_back(bullet);
            }
        }
        if (!fired.empty()) {
            // The first shot only starts the count, since the frames before it include the
            // player's rise out of cover.
            if (firstSeen) {
                gaps.push_back(sinceShot);
            }
            firstSeen = true;
            sinceShot = 0;
            last = fired;
        }
    }
    ASSERT_EQ(gaps.size(), 4u);
    for (int gap : gaps) {
        EXPECT_EQ(gap, c.framesApart);
    }
    const float rowSpeed = bulletRow(gun->bulletID).bullet_speed;
    for (BulletBase* b : last) {
        // Both bonuses add to the speed, each cut to a whole number first: with 6 in each model
        // the bullet is 12 faster than its row says.
        EXPECT_FLOAT_EQ(b->mBulletData.Speed,
                        rowSpeed + 2 * static_cast<float>(static_cast<int>(c.attackSpeed)));
    }
}

// The rifle at 30 frames a second has the same gap of 8 as at 60, which shows that the gun counts
// frames and not seconds.
INSTANTIATE_TEST_SUITE_P(
    Guns, GunCadenceTest,
    ::testing::Values(CadenceCase{"RifleEveryEighthFrame", 1, 1.0f / 60, 0, 8},
                      CadenceCase{"ShotgunEveryThirteenthFrame", 2, 1.0f / 60, 0, 13},
                      CadenceCase{"RifleAtThirtyFramesASecondStillEveryEighth", 1, 1.0f / 30, 0, 8},
                      CadenceCase{"RifleWithAttackSpeedEverySeventhFrameFasterBullets", 1, 1.0f / 60, 6, 7},
                      CadenceCase{"ShotgunWithAttackSpeedEveryTwelfthFrameFasterPellets", 2, 1.0f / 60, 3,
                                  12}),
    [](const ::testing::TestParamInfo<CadenceCase>& info) { return info.param.name; });

TEST_F(GunTest, TheIntervalCarriesOverAReturnToCover) {
    equip(1);
    press();
    untilShot();
    for (int i = 0; i < 3; ++i) {
        rt.step(); // three of the eight frames to the next shot
    }
    release();
    rt.step();
    ASSERT_EQ(player->mState, StateStype::Dun);
    // Thirty frames are far more than the rifle's interval of eight. If the gun counted on in
    // cover, it would be ready on rising and the last count would come out shorter than expected.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(frame().empty()) << "no shot from cover";
    }
    press();
    const auto [frames, fired] = untilShot();
    // Rising takes 0.05 s (three frames) before the gun counts on; five frames were still to come.
    EXPECT_EQ(frames, 3 + 5);
}

// ---- stun and the other gates ----

TEST_F(GunTest, AStunnedPlayerRisesWithoutFiringAndAReleaseDuringTheStunDropsItIntoCoverWhenTheStunEnds) {
    equip(1);
    player->SetXuanYunBuff();
    ASSERT_TRUE(player->xuanyunState);
    press();
    rt.step();
    EXPECT_EQ(player->mState, StateStype::Shot) << "the press rises";
    // Forty frames are five rifle intervals but less than a second, so the stun is still running
    // and it alone holds the fire.
    EXPECT_TRUE(firedOver(40).empty()) << "but a stunned player fires nothing";

    release();
    rt.step();
    EXPECT_EQ(player->mState, StateStype::Shot) << "a release during the stun keeps the player up";
    // The release is remembered in this flag while the stun lasts. The end of the stun acts on it
    // by dropping the player into cover, and clears it.
    EXPECT_TRUE(player->isXuanYunDownUp);
    steps(2.0f); // the stun ends two seconds after it began
    EXPECT_FALSE(player->xuanyunState);
    EXPECT_EQ(player->mState, StateStype::Dun) << "and then it drops into cover";
    EXPECT_FALSE(player->isXuanYunDownUp);
}

TEST_F(GunTest, AStunEndingWhileTheFingerStaysDownLetsTheGunFireAgain) {
    equip(1);
    player->SetXuanYunBuff();
    press();
    // The press is never repeated. One second, ten frames and another second together pass the two
    // seconds of the stun, and the finger still held down is enough for the gun to start again.
    steps(1.0f);
    EXPECT_TRUE(firedOver(10).empty());
    steps(1.0f); // the stun is over
    EXPECT_FALSE(player->xuanyunState);
    EXPECT_FALSE(firedOver(20).empty());
}

struct GateCase {
    std::string name;
    // A plain function pointer is enough because the lambdas capture nothing. They are given the
    // player and the flow as arguments, since flow is a protected member of the fixture that they
    // could not reach themselves.
    void (*close)(GunTest&, Player&, GameManger&);
    friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
};

class GunGateTest : public GunTest, public ::testing::WithParamInterface<GateCase> {
protected:
    void closeGate() { GetParam().close(*this, *player, *flow); }
};

TEST_P(GunGateTest, APressNeitherRisesNorFires) {
    equip(1);
    // Has to come after equip, which sets the started flag and would undo the case that clears it.
    closeGate();
    press();
    rt.step();
    EXPECT_EQ(player->mState, StateStype::Dun);
    // Thirty frames leave ample time for the three-frame rise and the eight-frame interval, so an
    // empty result means a blocked gun and not a slow one.
    EXPECT_TRUE(firedOver(30).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Gates, GunGateTest,
    ::testing::Values(GateCase{"WhilePaused", [](GunTest&, Player&, GameManger& f) { f.SetGamePause(true); }},
                      GateCase{"WhileDead", [](GunTest&, Player& p, GameManger&) { p.isDeath = true; }},
                      GateCase{"BeforeTheBattleHasStarted",
                               [](GunTest&, Player&, GameManger& f) { f.isStartGame = false; }}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return info.param.name; });

} // namespace
