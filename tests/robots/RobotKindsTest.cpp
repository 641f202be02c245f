/*
 * Runs robots of the different kinds frame by frame and checks how they shoot, dodge, throw and
 * move between cover points. Most tests call ready() to spawn an armed robot at a chosen level,
 * and the rhythm tests then let bursts() record the bullets as they leave the muzzle, grouped by
 * the time the robot stands in the Shot state until it ducks into Dun. Times are counted in frames
 * of 1/60 s, and directions assume that the player stands at the origin. Behaviour that depends on
 * chance is repeated often and checked against a wide band or a practically certain outcome.
 */
#include "robots/RobotFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBasics.h"
#include "game/level/NavBase.h"
#include "game/player/GunBase.h"
#include "game/robots/Robot1.h"
#include "game/robots/RobotRiflemen.h"
#include "game/robots/RobotShotguns.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

using namespace game;

namespace {

// One bullet as it left a robot's gun.
struct Fired {
    // Counted from the start of the bursts() call, like the entries of m_stoodUp, so the two can
    // be subtracted.
    int frame = 0;
    int bulletId = 0;
    BulletStyle style = BulletStyle::Normal;
    // Copied from the bullet's disTance. The tests only ask whether it is above 0.
    float span = 0;
    float speed = 0;
    engine::Vec3 position{0};
    engine::Vec3 forward{0};
};

// The bullets of each burst, from the robot standing up to its ducking again.
using Burst = std::vector<Fired>;

class RobotKindsTest : public RobotFixture {
protected:
    RobotBase* ready(const char* name, int levelId, int group = 2) {
        // Level and group are set before the spawn because a robot's values can depend on them:
        // the heavy has 300 health in group 1 of level 1 and its role's value elsewhere. A failed
        // spawn is passed on as null.
        level->LevelID = levelId;
        level->levelGroup = group;
        RobotBase* robot = spawn(name);
        if (robot) {
            robot->StartGame();
            robot->canShot = true;
        }
        return robot;
    }

    NavPositionController* pointHolder() {
        return rt.scene().createObject("NavPosition")->addComponent<NavPositionController>();
    }
    // A robot point of group 2 at `at`, covered by prop `prop`.
    NavBase* robotPoint(NavPositionController& points, engine::Vec3 at, int prop) {
        auto* nav = rt.scene().createObject("NavPos")->addComponent<NavBase>();
        nav->transform().setPosition(at);
        nav->isRobot = true;
        // Group 2 is also the default group of ready(), so robots and points belong together
        // unless a test says otherwise.
        nav->groupID = 2;
        // This is the number a test later passes to EnvironmentDestroy to bring down the cover of
        // this point.
        nav->EnvironmentID = prop;
        points.SetNavPos(nav);
        return nav;
    }

    // Steps the battle until the robot has finished `count` bursts (or `limit` seconds passed).
    std::vector<Burst> bursts(RobotBase* robot, int count, float limit = 240) {
        // With count 1, the first frame in Shot opens burst 1, the bullets of the following frames
        // are added to it, and the first frame in Dun closes it and ends the loop. States other
        // than these two neither open nor close a burst. When the limit runs out the result may be
        // shorter, or end in an unfinished burst, which is why callers check its size.
        std::vector<Burst> out;
        bool standing = false;
        for (int frame = 0; frame < static_cast<int>(limit * 60) && static_cast<int>(out.size()) <= count;
             ++frame) {
            rt.step();
            if (robot->mState == StateStype::Shot && !standing) {
                standing = true;
                out.emplace_back();
                // The list is not cleared between calls, so its index matches the burst's index
                // only for the first bursts() call of a test.
                m_stoodUp.push_back(frame);
            } else if (robot->mState == StateStype::Dun && standing) {
                standing = false;
                if (static_cast<int>(out.size()) == count) {
                    break;
                }
            }
            for (const auto& ref : bullets->bulletList) {
                // The entry can refer to a bullet that no longer exists, which reads as null.
                BulletBase* b = ref.get();
                if (!b) {
                    continue;
                }
                // Pellets of a split shell start far down its way; they are not the robot's shots.
                const bool fromMuzzle =
                    glm::length(b->transform().position() - robot->MuzzlePosition()) < 1.5f;
                // A bullet counts only while its life time is 0, so one already in flight is not
                // recorded again on later frames. Bullets that appear before the first burst are
                // left out, as there is no burst to hold them.
                if (b->mLifeTime == 0 && fromMuzzle && !out.empty()) {
                    // The values are copied, because the bullet itself may be gone or back in its
                    // pool by the time a test looks at them.
                    out.back().push_back({frame, b->bulletID, b->mBulletData.style, b->disTance,
                                          b->mBulletData.Speed, b->transform().position(),
                                          b->transform().forward()});
                }
            }
        }
        // Matters for a count of 0: the first time the robot stands up still opens a burst, and
        // the trim takes it away again.
        if (static_cast<int>(out.size()) > count) {
            out.resize(count);
        }
        return out;
    }

    // Seconds between the robot standing up and its first shot, in burst `i`.
    float firstShotDelay(const std::vector<Burst>& b, size_t i) const {
        // Standing up at frame 100 and firing at frame 115 gives 15 / 60 = 0.25 s. The burst must
        // hold at least one bullet, as front() on an empty one is undefined.
        return static_cast<float>(b[i].front().frame - m_stoodUp[i]) / 60.0f;
    }

    std::vector<int> m_stoodUp;
};

// One frame plus a little for rounding: events fall on whole frames, so a measured time can be off
// by a frame.
constexpr float kFrame = 1.0f / 60.0f + 1e-4f;

// ---------------------------------------------------------------- riflemen

struct RhythmCase {
    // Also the template name that is spawned, so it has to match a robot's template and role
    // exactly.
    const char* name;
    int level;
    int minShots, maxShots;
    // Shortest and longest pause between two rounds of one burst, in seconds. Equal values mean a
    // fixed rhythm.
    float minGap, maxGap;
    BulletStyle style;
    bool span;            // the speed curve spans the distance to the player
    float speed;          // the rounds' speed when a kind sets it, else 0
    std::vector<int> ids; // the first bullet ids, when a kind picks its own
    friend void PrintTo(const RhythmCase& c, std::ostream* os) { *os << c.name; }
};

class RiflemanRhythmTest : public RobotKindsTest, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(RiflemanRhythmTest, BurstsHaveTheKindsLengthGapsAndRounds) {
    const RhythmCase& c = GetParam();
    RobotBase* robot = ready(c.name, c.level);
    ASSERT_NE(robot, nullptr);
    const auto b = bursts(robot, 3);
    ASSERT_EQ(b.size(), 3u);
    // Collected over all three bursts, so an alternating kind is also checked across the break
    // between two bursts.
    std::vector<int> ids;
    for (size_t i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(b[i].empty());
        EXPECT_GE(static_cast<int>(b[i].size()), c.minShots);
        EXPECT_LE(static_cast<int>(b[i].size()), c.maxShots);
        EXPECT_NEAR(firstShotDelay(b, i), 0.25f, kFrame) << "the first shot comes 0.25 s after standing up";
        for (size_t k = 0; k < b[i].size(); ++k) {
            const Fired& f = b[i][k];
            ids.push_back(f.bulletId);
            EXPECT_EQ(f.style, c.style);
            // Only the presence of a span is compared, not its length.
            EXPECT_EQ(f.span > 0, c.span);
            if (c.speed > 0) {
                EXPECT_FLOAT_EQ(f.speed, c.speed);
            }
            if (k > 0) {
                // The gap is measured inside one burst, so the pause in cover never counts. Rounds
                // at frames 100 and 160 are 60 / 60 = 1 s apart.
                const float gap = static_cast<float>(f.frame - b[i][k - 1].frame) / 60.0f;
                EXPECT_GE(gap, c.minGap - kFrame);
                EXPECT_LE(gap, c.maxGap + kFrame);
            }
        }
    }
    if (!c.ids.empty()) {
        // Three bursts may fire more rounds than the case lists, so the ids are cut to its length.
        // For "robot_10" six are compared: five from the first burst and one from the second, so
        // its alternation must go on from 12 to 11 across the break. With too few rounds the list
        // is padded with zeros and the comparison fails.
        ids.resize(c.ids.size());
        EXPECT_EQ(ids, c.ids);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RiflemanRhythmTest,
    ::testing::Values(RhythmCase{"Robot1", 2, 5, 5, 1, 1, BulletStyle::Normal, true, 0, {}},
                      RhythmCase{"Robot1", 6, 3, 7, 0.1f, 1.5f, BulletStyle::Normal, true, 0, {}},
                      RhythmCase{"NewRobot", 2, 5, 5, 1, 1, BulletStyle::Normal, true, 0, {}},
                      RhythmCase{"robot_2", 2, 5, 5, 1, 1, BulletStyle::Reverse, true, 0, {}},
                      RhythmCase{"robot_3", 2, 5, 5, 2, 2.5f, BulletStyle::Normal, true, 0, {}},
                      RhythmCase{"robot_4", 2, 5, 5, 1, 1, BulletStyle::Normal, true, 0, {}},
                      RhythmCase{"robot_5", 2, 1, 4, 1, 2, BulletStyle::Normal, false, 0, {}},
                      RhythmCase{"robot_6", 2, 3, 7, 0.5f, 1.5f, BulletStyle::Normal, false, 30, {}},
                      RhythmCase{"robot_9", 2, 5, 5, 5, 5, BulletStyle::Immobilize, true, 0, {}},
                      RhythmCase{
                          "robot_10", 2, 5, 5, 1, 1, BulletStyle::Normal, true, 0, {12, 11, 12, 11, 12, 11}}),
    [](const auto& info) {
        // The level is part of the name because "Robot1" appears at two levels and GoogleTest
        // wants each name to be unique.
        return std::string(info.param.name) + "_level" + std::to_string(info.param.level);
    });

TEST_F(RobotKindsTest, TheStunnerAimsAtAFixedHeightAndThePhantomAtTheGunsHeight) {
    for (const char* name : {"robot_9", "robot_3"}) {
        SCOPED_TRACE(name);
        RobotBase* robot = ready(name, 2);
        ASSERT_NE(robot, nullptr);
        const auto b = bursts(robot, 1);
        ASSERT_EQ(b.size(), 1u);
        ASSERT_FALSE(b[0].empty());
        for (const Fired& f : b[0]) {
            // Where the round crosses the player's spot along the line of fire.
            const float along = glm::length(engine::Vec2(f.position.x, f.position.z));
            // Follows the straight line of fire from the muzzle to the player at the origin. A
            // round at height 1.5, 12 units away, that climbs 0.02 per unit arrives at 1.5 + 0.24
            // = 1.74. For "robot_3" the expected height is the round's own, so it has to fly
            // level.
            const float heightThere =
                f.position.y + f.forward.y * along / glm::length(engine::Vec2(f.forward.x, f.forward.z));
            EXPECT_NEAR(heightThere, std::string(name) == "robot_9" ? 1.7f : f.position.y, 0.05f);
        }
        // The first robot is removed before the second is spawned, and the step lets the removal
        // take effect.
        robot->Destroy();
        rt.step();
    }
}

struct DodgeThresholdCase {
    int level;
    int threshold;
};

TEST(RiflemanDodgeTest, TheThresholdGrowsWithTheLevelUpToThirty) {
    // From level 4 to 10 these values fit 10 + 2 * level: 4 gives 18, 7 gives 24 and 10 gives 30.
    // Below that the threshold stays at 10, although the sum would give 16 for level 3, and above
    // it the threshold stays at 30.
    const DodgeThresholdCase cases[] = {{1, 10}, {2, 10},  {3, 10},  {4, 18},
                                        {7, 24}, {10, 30}, {11, 30}, {60, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(Robot1::DodgeThreshold(c.level), c.threshold) << "level " << c.level;
    }
}

// Aims at the robot again and again while it waits to stand up, until it ducks or `tries` run out.
bool aimUntilDodge(Robot1& robot, int tries) {
    for (int i = 0; i < tries; ++i) {
        // Both fields are set again on each try, so every call to CurrentRobot meets the same
        // waiting, standing robot. Falling back to Dun is the sign of a dodge. After a failed run
        // the robot is left in Shot.
        robot.isBenginCoroutine = true;
        robot.mState = StateStype::Shot;
        robot.CurrentRobot(&robot);
        if (robot.mState == StateStype::Dun) {
            return true;
        }
    }
    return false;
}

TEST_F(RobotKindsTest, ADodgedRiflemanDoesNotDodgeAgainForSixSecondsOfRealTime) {
    auto* robot = dynamic_cast<Robot1*>(ready("Robot1", 10));
    ASSERT_NE(robot, nullptr);
    // At level 10 the threshold is 30, and the chance of 200 misses in a row is 0.69 to the power
    // of 200, which is practically nil. The same reasoning turns the later 200 tries without a
    // dodge into proof that the cooldown blocks them.
    ASSERT_TRUE(aimUntilDodge(*robot, 200)) << "at 31 in 100 a draw dodges within 200 tries";
    EXPECT_EQ(robot->mState, StateStype::Dun);
    EXPECT_FALSE(robot->isBenginCoroutine);
    // The battle's clock stopped (pause) does not stop the cooldown: it runs on real time.
    rt.scene().time().setTimeScale(0);
    // 5.9 s, and then 0.2 s more, lie on either side of the six seconds.
    steps(5.9f);
    EXPECT_FALSE(aimUntilDodge(*robot, 200)) << "still hiding";
    EXPECT_EQ(robot->mState, StateStype::Shot);
    steps(0.2f);
    EXPECT_FALSE(robot->isHide);
    EXPECT_TRUE(aimUntilDodge(*robot, 200));
}

TEST_F(RobotKindsTest, ARiflemanInCoverNeverDodgesButATrooperThatBeganItsCycleCan) {
    auto* rifleman = dynamic_cast<Robot1*>(ready("Robot1", 10));
    auto* trooper = dynamic_cast<Robot1*>(ready("NewRobot", 10));
    ASSERT_NE(rifleman, nullptr);
    ASSERT_NE(trooper, nullptr);
    bool troopDodged = false;
    for (int i = 0; i < 300 && !troopDodged; ++i) {
        // Both robots get the same state and the same call in each round, so a difference can only
        // come from their kind. The loop ends with the trooper's first dodge.
        for (Robot1* r : {rifleman, trooper}) {
            r->mState = StateStype::Dun;
            r->isBenginCoroutine = true;
            r->CurrentRobot(r);
        }
        EXPECT_FALSE(rifleman->isHide);
        troopDodged = trooper->isHide;
    }
    EXPECT_TRUE(troopDodged);
}

// The player's rifle in the hand of the fixture's player, built from its real template.
GunBase* rifle(engine::Runtime& rt, Player& player) {
    auto tpl = rt.resources().loadTemplate("Prefabs/Gun/Gun_Rifle");
    // The gun is made a child of the player. The result is null if the template does not load or
    // holds no GunBase, so callers check it.
    engine::GameObject* g = tpl ? tpl->instantiate(rt.scene(), &player.transform()) : nullptr;
    return g ? g->getComponent<GunBase>() : nullptr;
}

TEST_F(RobotKindsTest, TheGunsShotsOnlyMoveTheMarkerAndNeverMakeARiflemanDuck) {
    auto* robot = dynamic_cast<Robot1*>(ready("Robot1", 10)); // 31 draws in 100 duck when aimed at
    ASSERT_NE(robot, nullptr);
    // The robot is entered into the spawner's list by hand, as both tests that fire the player's
    // gun do.
    spawner->roobtList.emplace_back(robot);
    GunBase* gun = rifle(rt, *player);
    ASSERT_NE(gun, nullptr);
    // Standing mid-burst, the rifleman takes two hundred of the player's shots (and shrugs them off).
    robot->bug = true;
    robot->mState = StateStype::Shot;
    robot->isBenginCoroutine = true;
    // If a shot did roll the dodge, 200 of them at 31 in 100 would almost surely make the robot
    // duck at least once.
    for (int i = 0; i < 200; ++i) {
        gun->Shooting();
    }
    EXPECT_FALSE(robot->isHide) << "no shot of the gun rolls the duck";
    EXPECT_EQ(robot->mState, StateStype::Shot);
    ASSERT_TRUE(robot->Jiantou);
    EXPECT_TRUE(robot->Jiantou->activeSelf()) << "the marker is over the robot the gun fires at";
    // Rising to aim is what may make it duck.
    bool ducked = false;
    for (int i = 0; i < 200 && !ducked; ++i) {
        // The robot is put back into its standing state each time, so each press meets the same
        // situation. A dodge lasts six seconds, so it is still visible 0.1 s later.
        robot->mState = StateStype::Shot;
        robot->isBenginCoroutine = true;
        player->Shot();
        steps(0.1f);
        ducked = robot->isHide;
    }
    EXPECT_TRUE(ducked);
}

TEST_F(RobotKindsTest, TheMarkerLeavesARobotTheMomentItDies) {
    RobotBase* robot = ready("Robot1", 2);
    ASSERT_NE(robot, nullptr);
    spawner->roobtList.emplace_back(robot);
    spawner->currentAICount = 2; // another robot of the group lives on
    GunBase* gun = rifle(rt, *player);
    ASSERT_NE(gun, nullptr);
    player->Bug = true; // every round kills
    robot->mState = StateStype::Shot;
    gun->Shooting();
    ASSERT_TRUE(robot->Jiantou);
    ASSERT_TRUE(robot->Jiantou->activeSelf());
    // A round needs some frames to reach the robot, and 120 frames give it two seconds. The loop
    // stops on the very frame the robot dies, so the marker is checked before another step could
    // hide it.
    for (int frame = 0; frame < 120 && robot->mState != StateStype::Death; ++frame) {
        rt.step();
    }
    ASSERT_EQ(robot->mState, StateStype::Death) << "the player's round reached the robot";
    // activeInHierarchy is also false when a parent is switched off, so it does not matter whether
    // the marker or the object above it was hidden.
    EXPECT_FALSE(robot->Jiantou->activeInHierarchy()) << "in the very frame it dies";
    // Shots at what is left of the group show no marker on the dead.
    gun->Shooting();
    EXPECT_FALSE(robot->Jiantou->activeInHierarchy());
}

struct TriggerCase {
    const char* name;
    bool reacts; // pops up when the player starts firing, on about half the presses
    friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerReactionTest : public RobotKindsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerReactionTest, SomeRiflemenPopUpAlmostAtOnceWhenThePlayerStartsFiring) {
    const TriggerCase& c = GetParam();
    auto* robot = dynamic_cast<Robot1*>(ready(c.name, 2));
    ASSERT_NE(robot, nullptr);
    int popped = 0;
    for (int trial = 0; trial < 20; ++trial) {
        // Wait for the robot to settle in cover with its next delay begun.
        for (int i = 0; i < 60 * 60 && !(robot->mState == StateStype::Dun && robot->isBenginCoroutine &&
                                         !robot->isShotBulletState);
             ++i) {
            rt.step();
        }
        rt.step();
        robot->PlayerShootting();
        // 0.3 s and one more frame are well below the shortest cover delay of 1.5 s, so a robot
        // cannot stand up by itself this soon after its delay began.
        steps(0.3f);
        rt.step();
        if (robot->mState == StateStype::Shot) {
            ++popped; // the cover delay is 1.5 s at least, so only the trigger stands it up this soon
        }
        // Waits until the cycle is over and the robot is back in cover, so the next trial starts
        // with a new delay.
        for (int i = 0; i < 60 * 60 && (robot->mState != StateStype::Dun || robot->isBenginCoroutine); ++i) {
            rt.step();
        }
    }
    if (c.reacts) {
        // About 10 of 20 presses should work; 4 to 16 leaves room for chance but still rules out a
        // robot that reacts to none or to each of them.
        EXPECT_GE(popped, 4);
        EXPECT_LE(popped, 16);
    } else {
        EXPECT_EQ(popped, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TriggerReactionTest,
                         ::testing::Values(TriggerCase{"Robot1", false}, TriggerCase{"robot_6", true},
                                           TriggerCase{"robot_5", true}, TriggerCase{"robot_9", true},
                                           TriggerCase{"robot_10", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- shotgunners

struct VolleyCase {
    const char* name;
    int level;
    int pellets;             // bullets per shot
    // One entry fewer than there are shots: {1.2, 1.2} means three shots, which for "robot_1"
    // makes 3 * 5 = 15 bullets a burst.
    std::vector<float> gaps; // seconds between the shots of one burst
    friend void PrintTo(const VolleyCase& c, std::ostream* os) { *os << c.name; }
};

class ShotgunRhythmTest : public RobotKindsTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(ShotgunRhythmTest, VolleysFollowTheGunRow) {
    const VolleyCase& c = GetParam();
    RobotBase* robot = ready(c.name, c.level);
    ASSERT_NE(robot, nullptr);
    const auto b = bursts(robot, 2);
    ASSERT_EQ(b.size(), 2u);
    for (size_t i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(b[i].empty());
        EXPECT_NEAR(firstShotDelay(b, i), 0.25f, kFrame);
        std::vector<int> frames;
        std::vector<int> perShot;
        for (const Fired& f : b[i]) {
            // Pellets of one shot leave on the same frame, so a new frame number starts a new
            // shot. Fifteen bullets on three frames become three shots of five.
            if (frames.empty() || frames.back() != f.frame) {
                frames.push_back(f.frame);
                perShot.push_back(0);
            }
            ++perShot.back();
        }
        // Has to hold before the loop below, which reads frames[k + 1].
        ASSERT_EQ(frames.size(), c.gaps.size() + 1);
        for (size_t k = 0; k < c.gaps.size(); ++k) {
            EXPECT_NEAR((frames[k + 1] - frames[k]) / 60.0f, c.gaps[k], kFrame) << "gap " << k;
        }
        for (int n : perShot) {
            EXPECT_EQ(n, c.pellets);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShotgunRhythmTest,
    ::testing::Values(VolleyCase{"robot_1", 2, 5, {1.2f, 1.2f}}, VolleyCase{"robot_8", 2, 3, {1.0f}},
                      VolleyCase{"robot_8", 6, 5, {1.0f}}, VolleyCase{"robot_11", 2, 1, {0.6f, 1.5f, 0.6f}},
                      VolleyCase{"robot_12", 2, 1, {3.0f, 1.5f, 3.0f}},
                      VolleyCase{"robot_18", 2, 5, {0.35f, 1.0f, 0.35f, 1.0f, 0.35f}}),
    [](const auto& info) {
        // "robot_8" appears at two levels with 3 and 5 pellets, so the level keeps the test names
        // apart.
        return std::string(info.param.name) + "_level" + std::to_string(info.param.level);
    });

TEST(ShotgunSpreadTest, TheFanIsHalfACircleAtOrBelowTheSpreadWidth) {
    // The angles fit the arcsine of 1.26 / distance: 12.6 gives asin(0.1) = 5.739 degrees and 2.52
    // gives asin(0.5) = 30. At 1.26 the ratio reaches 1, and below that it would leave the
    // arcsine's range, so the angle stays at 90 degrees even at distance 0.
    const std::pair<float, float> cases[] = {
        {12.6f, 5.739f}, {2.52f, 30.0f}, {1.26f, 90.0f}, {1.0f, 90.0f}, {0.0f, 90.0f}};
    for (auto [distance, angle] : cases) {
        EXPECT_NEAR(RobotShotgun::SpreadAngle(distance), angle, 1e-3f) << "at " << distance;
    }
}

// The yaw of each pellet of one shot, relative to the line from the muzzle to the player.
std::vector<float> pelletYaws(const Burst& burst) {
    std::vector<float> yaws;
    for (const Fired& f : burst) {
        // Only the first shot is wanted, so the first pellet from a later frame ends the loop. An
        // empty burst gives an empty list.
        if (f.frame != burst.front().frame) {
            break;
        }
        // The player stands at the origin, so the way to the player is the negated position.
        // Height is left out.
        const engine::Vec2 toPlayer = glm::normalize(engine::Vec2(-f.position.x, -f.position.z));
        const engine::Vec2 dir = glm::normalize(engine::Vec2(f.forward.x, f.forward.z));
        const float cross = toPlayer.x * dir.y - toPlayer.y * dir.x;
        // The cross product gives the side and the dot product the direction ahead, so atan2
        // returns a signed angle: 0 points straight at the player.
        yaws.push_back(glm::degrees(std::atan2(cross, glm::dot(toPlayer, dir))));
    }
    // Sorted, so front() is the outermost pellet on one side and back() the outermost on the
    // other.
    std::sort(yaws.begin(), yaws.end());
    return yaws;
}

TEST_F(RobotKindsTest, PelletsFanOutEvenlyAndTheScatterGunsEarlyFanStaysOnOneSide) {
    RobotBase* shotgun = ready("robot_1", 2);
    ASSERT_NE(shotgun, nullptr);
    auto b = bursts(shotgun, 1);
    ASSERT_EQ(b.size(), 1u);
    // 12 is the distance from the robot's default place to the player and gives about 6.03
    // degrees. The five pellets should then lie near -6.03, -3.01, 0, 3.01 and 6.03.
    const float a = RobotShotgun::SpreadAngle(12.0f);
    auto yaws = pelletYaws(b[0]);
    ASSERT_EQ(yaws.size(), 5u);
    for (size_t k = 0; k < yaws.size(); ++k) {
        EXPECT_NEAR(std::fabs(yaws[k]), std::fabs(-a + static_cast<float>(k) * a / 2), 0.6f) << k;
    }
    EXPECT_NEAR(yaws.front(), -yaws.back(), 0.6f) << "a symmetric fan";
    shotgun->Destroy();
    rt.step();

    RobotBase* scatter = ready("robot_8", 2);
    ASSERT_NE(scatter, nullptr);
    b = bursts(scatter, 1);
    ASSERT_EQ(b.size(), 1u);
    yaws = pelletYaws(b[0]);
    ASSERT_EQ(yaws.size(), 3u);
    // The yaws are sorted, so checking one end is enough: the lowest above -1.5 means that no
    // pellet strays far to the negative side, and the highest below 1.5 the same for the other.
    const bool oneSide = (yaws.front() > -1.5f) || (yaws.back() < 1.5f);
    EXPECT_TRUE(oneSide) << yaws.front() << " .. " << yaws.back();
    // Each pellet leaves from its own spot within 0.4 of the muzzle on x and on z.
    float spreadX = 0, spreadZ = 0;
    // Two pellets can lie on opposite sides of the muzzle, so they may be 0.4 + 0.4 = 0.8 apart on
    // an axis. The lower bound proves that they do not all start from one spot.
    for (const Fired& f : b[0]) {
        for (const Fired& g : b[0]) {
            spreadX = std::max(spreadX, std::fabs(f.position.x - g.position.x));
            spreadZ = std::max(spreadZ, std::fabs(f.position.z - g.position.z));
        }
    }
    EXPECT_GT(spreadX + spreadZ, 1e-3f);
    EXPECT_LE(spreadX, 0.8f + 1e-4f);
    EXPECT_LE(spreadZ, 0.8f + 1e-4f);
}

class LostCoverTest : public RobotKindsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LostCoverTest, ARobotWhoseCoverFallsRunsToTheNearestFreePointAndDucksThere) {
    auto* points = pointHolder();
    // The robot spawns on this point. From here the point at (-13, 0, -3) is about 3.2 units away
    // and the one at (-15, 0, 6) about 6.7, so the nearest choice is clear.
    NavBase* held = robotPoint(*points, {-12, 0, 0}, 7);
    NavBase* far = robotPoint(*points, {-15, 0, 6}, 9);
    NavBase* near = robotPoint(*points, {-13, 0, -3}, 8);
    RobotBase* robot = ready(GetParam(), 2);
    ASSERT_NE(robot, nullptr);
    // Takes the point the robot stands on. The points have to be registered before this call.
    robot->SetStartPosition();
    ASSERT_EQ(robot->CurrentNav, held);
    robot->StartGame();
    robot->canShot = true;
    steps(3.0f); // into its first burst

    robot->EnvironmentDestroy(9); // another point's prop: nothing changes
    rt.step();
    EXPECT_EQ(robot->CurrentNav, held);
    EXPECT_TRUE(held->canNav);

    robot->EnvironmentDestroy(7);
    // The point is closed in the call itself, while the robot's run is checked only after the
    // steps that follow.
    EXPECT_FALSE(held->canNav);
    rt.step();
    rt.step();
    EXPECT_EQ(robot->mState, StateStype::Run);
    EXPECT_EQ(robot->CurrentNav, near) << "the nearest free point of the group";
    // The chosen point is marked as taken as soon as the robot sets off, and the point it did not
    // choose stays free.
    EXPECT_TRUE(near->haveRole);
    EXPECT_FALSE(far->haveRole);
    // The robot is put near its goal instead of being stepped there: it is 0.5 off on x and 0.8
    // off on z.
    robot->transform().setPosition({-13.5f, 0, -2.2f}); // within a unit of the point on x and on z
    rt.step();
    rt.step();
    EXPECT_EQ(robot->mState, StateStype::Dun);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostCoverTest, ::testing::Values("Robot1", "robot_1", "robot_11"));

TEST_F(RobotKindsTest, APointDestroyedUnderARobotReadsAsGoneToTheRobotAndToThePointList) {
    auto* points = pointHolder();
    NavBase* held = robotPoint(*points, {-12, 0, 0}, 7);
    NavBase* other = robotPoint(*points, {-13, 0, -3}, 8);
    RobotBase* robot = ready("Robot1", 2);
    ASSERT_NE(robot, nullptr);
    robot->SetStartPosition();
    ASSERT_EQ(robot->CurrentNav, held);

    // destroy() does not remove the object at once, so a step has to pass before the references
    // are checked.
    rt.scene().destroy(&held->gameObject());
    rt.step(); // destroyed at the end of the frame
    EXPECT_EQ(robot->CurrentNav.get(), nullptr);
    // The robot has no point at this moment, so the call has to cope with an empty CurrentNav.
    robot->EnvironmentDestroy(7); // its cover falling now concerns no point of the robot's
    rt.step();
    // The search starts exactly where the destroyed point was, so that point would win if it were
    // still in the list.
    EXPECT_EQ(points->GetRobotNav({-12, 0, 0}), other) << "the list skips the destroyed point";
}

// ---------------------------------------------------------------- the rest of the kinds' rules

TEST_F(RobotKindsTest, TheHeavyInTheFirstGroupOfTheFirstLevelIsTougher) {
    // Each of the other two cases changes one value, which shows that level and group must both be
    // 1.
    const std::tuple<int, int, bool> cases[] = {{1, 1, true}, {1, 2, false}, {2, 1, false}};
    for (auto [levelId, group, tough] : cases) {
        RobotBase* robot = ready("robot_5", levelId, group);
        ASSERT_NE(robot, nullptr);
        EXPECT_EQ(robot->Health, tough ? 300 : robot->mRobot_role->hp) << levelId << "/" << group;
        robot->Destroy();
        rt.step();
    }
}

TEST_F(RobotKindsTest, TheGrenadierThrowsAfterAboutHalfItsBurstsAndHitsDoNotStopTheThrow) {
    auto* robot = dynamic_cast<RobotSmoke*>(ready("robot_4", 2));
    ASSERT_NE(robot, nullptr);
    int throws = 0;
    int burstsSeen = 0;
    bool wasStanding = false;
    bool throwing = false;
    BulletData hit;
    hit.Power = 6; // one point through the grenadier's defence
    for (int frame = 0; frame < 60 * 400 && burstsSeen < 24; ++frame) {
        rt.step();
        // Only the frame on which the throw begins is counted, because throwing still holds the
        // value of the frame before. The hit lands on that same frame.
        if (robot->yanwudanAnimation && !throwing) {
            ++throws;
            robot->DesBlood(hit, false);
            EXPECT_NE(robot->robotAnimator->currentState(), "beiji") << "no hit reaction while throwing";
        }
        throwing = robot->yanwudanAnimation;
        const bool standing = robot->mState == StateStype::Shot;
        // A burst is counted when the robot leaves Shot, whatever state follows.
        if (wasStanding && !standing) {
            ++burstsSeen;
        }
        wasStanding = standing;
    }
    ASSERT_EQ(burstsSeen, 24);
    // Half of 24 bursts is 12, and 5 to 19 allows 7 either way for chance.
    EXPECT_GE(throws, 5);
    EXPECT_LE(throws, 19);
}

TEST(SmokeThrowTest, TheCanisterLandsTenUnitsShortOfThePlayer) {
    for (float distance : {16.0f, 24.0f, 36.0f}) {
        const engine::Vec3 v = RobotSmoke::ThrowVelocity({0, 0, 0}, {distance, 0, 0});
        // The time a throw needs to come back to its starting height under a gravity of 9.8. For
        // 24 units the canister covers 14 at a horizontal speed of 20, which takes 0.7 s and needs
        // an upward speed of 3.43.
        const float flight = 2 * v.y / 9.8f;
        EXPECT_NEAR(v.x * flight, distance - 10, 1e-3f) << distance;
        EXPECT_NEAR(glm::length(engine::Vec2(v.x, v.z)), 20.0f, 1e-3f);
    }
    // With no distance there is no direction to throw in, so the velocity has to be zero instead
    // of the result of a division by zero.
    EXPECT_EQ(RobotSmoke::ThrowVelocity({1, 1, 1}, {1, 1, 1}), engine::Vec3(0));
}

TEST_F(RobotKindsTest, AShotWhoseMovementSitsElsewhereIsSkippedAndItsBulletGoesBackToThePool) {
    RobotBase* robot = ready("Robot1", 2);
    ASSERT_NE(robot, nullptr);
    // Has to be in place before the shot, or the error would not be captured.
    engine::LogCapture log;
    // The movement component sits on an object of its own, apart from the bullet that FireBullet
    // takes from the pool.
    auto* stray = rt.scene().createObject("Stray")->addComponent<BulletBasicsNomorl>();
    EXPECT_EQ(robot->FireBullet(1, stray, BulletStyle::Normal, {0, 1.6f, 0}, 0, true), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "must live on its bullet"));
    EXPECT_TRUE(bullets->bulletList.empty());
    // Checked before the lookup below, since operator[] would add an empty pool under a missing
    // name.
    ASSERT_EQ(BulletPoolManager::PoolDic.count("Bullet_Robot"), 1u);
    EXPECT_EQ(BulletPoolManager::PoolDic["Bullet_Robot"].size(), 1u) << "the bullet waits in its pool again";
    // A plain shot then reuses it.
    EXPECT_NE(robot->FireBullet(1, nullptr, BulletStyle::Normal, {0, 1.6f, 0}, 0, true), nullptr);
    EXPECT_EQ(bullets->bulletList.size(), 1u);
}

TEST_F(RobotKindsTest, AShotgunnerWithNoVolleysStandsUpBrieflyWithoutFiring) {
    RobotBase* robot = ready("robot_1", 2);
    ASSERT_NE(robot, nullptr);
    // Set after the spawn, so it replaces the number of volleys the robot was set up with.
    robot->bulletShotCount = 0;
    // -1 means not seen yet, because 0 is a valid frame number. The loop ends with the first duck
    // after the robot stood up.
    int stood = -1, ducked = -1;
    for (int frame = 0; frame < 60 * 10 && ducked < 0; ++frame) {
        rt.step();
        if (stood < 0 && robot->mState == StateStype::Shot) {
            stood = frame;
        } else if (stood >= 0 && robot->mState == StateStype::Dun) {
            ducked = frame;
        }
    }
    ASSERT_GE(ducked, 0);
    EXPECT_NEAR((ducked - stood) / 60.0f, 1.25f, kFrame);
    EXPECT_TRUE(bullets->bulletList.empty());
}

} // namespace
