/*
 * Tests when the pilot raises the player to shoot and when it ducks, using robots whose poses are
 * set by hand. Each frame the pilot moves the finger through the input, the runtime samples it,
 * and the fixture turns the press or release into the player's pose, which the pilot can respond
 * to on its next turn. In these tests Shot is up and aiming, and Dun is down behind cover.
 */
#include "support/BattleFixture.h"

#include "engine/scene/GameObject.h"
#include "game/app/GameComponents.h"
#include "game/autopilot/BattlePilot.h"
#include "game/frame/NotificationCenter.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotAIBoss.h"
#include "game/robots/RobotBase.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// The pilot against robots whose poses the test sets; the player's pose follows the finger by hand.
class BattlePilotTest : public testing_support::BattleFixture {
protected:
    // Everyone starts down. The robots are added to the spawner's list as well as to the scene,
    // and the stun effect hangs on the player, inactive until a test turns it on.
    BattlePilotTest() {
        auto& scene = rt.scene();
        stars = scene.createObject("Tx_xuanyun", &player->transform());
        stars->setActive(false);
        player->xuanyunBuff = stars;
        player->mState = StateStype::Dun;
        for (int i = 0; i < 2; ++i) {
            auto* r = scene.createObject("robot")->addComponent<RobotBase>();
            r->mState = StateStype::Dun;
            robots.push_back(r);
            spawner->roobtList.emplace_back(r);
        }
    }

    // One frame as the game runs it: the pilot moves the finger, the frame samples it, and the
    // player's pose answers a press or a release the way the normal controls do.
    void frame() {
        pilot.Act(rt.scene(), rt.input());
        rt.step();
        // The pose is checked along with the finger, so a press raises only a player who is down
        // and a release drops only one who is up.
        if (rt.input().pointerDown() && player->mState == StateStype::Dun) {
            player->mState = StateStype::Shot;
        } else if (rt.input().pointerUp() && player->mState == StateStype::Shot) {
            player->mState = StateStype::Dun;
        }
    }
    void frames(float seconds) {
        // Counts at 60 frames a second with the fraction cut off: 0.1 s is 6 frames, 0.6 s is 36.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frame();
        }
    }

    BattlePilot pilot;
    engine::GameObject* stars;
    std::vector<RobotBase*> robots;
};

TEST_F(BattlePilotTest, StaysDownWhileEveryRobotHidesAndRisesForOneInTheOpen) {
    frames(1);
    EXPECT_EQ(player->mState, StateStype::Dun);
    robots[0]->mState = StateStype::Shot;
    frames(0.1f);
    EXPECT_EQ(player->mState, StateStype::Shot);
    EXPECT_TRUE(rt.input().pointerHeld()) << "the finger stays down to keep firing";
    // Two more seconds show that the pilot doesn't duck on a timer while a single robot aims.
    frames(2);
    EXPECT_EQ(player->mState, StateStype::Shot) << "one robot alone is out-shot standing";
}

TEST_F(BattlePilotTest, DucksWhenASecondRobotTakesAimAndHidesWhileStunned) {
    robots[0]->mState = StateStype::Shot;
    frames(1);
    ASSERT_EQ(player->mState, StateStype::Shot);
    robots[1]->mState = StateStype::Shot;
    frames(0.6f);
    EXPECT_EQ(player->mState, StateStype::Dun) << "down before two guns' shots arrive";
    frames(1);
    EXPECT_EQ(player->mState, StateStype::Dun) << "stays down while both aim";
    robots[1]->mState = StateStype::Dun;
    frames(0.6f);
    EXPECT_EQ(player->mState, StateStype::Shot) << "up again for the one left aiming";

    // robots[0] is still aiming, which alone would keep the player up, so the stun is what brings
    // the player down.
    stars->setActive(true);
    frames(0.3f);
    EXPECT_EQ(player->mState, StateStype::Dun) << "stunned: a rise would fire nothing";
    frames(1);
    EXPECT_EQ(player->mState, StateStype::Dun);
}

TEST_F(BattlePilotTest, TheBossAimingDoesNotKeepThePlayerDownButItsEscortDoes) {
    auto* boss = rt.scene().createObject("boss")->addComponent<RobotAIBoss>();
    boss->mState = StateStype::Shot;
    spawner->roobtList.emplace_back(boss);
    robots[0]->mState = StateStype::Shot;
    frames(1);
    // Two enemies are aiming, as in the ducking test, yet the player stays up because one of them
    // is the boss.
    EXPECT_EQ(player->mState, StateStype::Shot)
        << "the boss never stops aiming: up against it and one escort";
    robots[1]->mState = StateStype::Shot;
    frames(0.6f);
    EXPECT_EQ(player->mState, StateStype::Dun) << "two escorts aiming still send the player down";
}

TEST_F(BattlePilotTest, WithReversedControlsTheReleaseRaisesThePlayer) {
    // Reversed: a press while up drops the player, a release while down raises it.
    robots[0]->mState = StateStype::Shot;
    // Steps by hand because frame() applies the normal controls. The pilot has 90 frames, 1.5
    // seconds, to press and then let go. Only the release needs modelling, since the loop ends
    // once the player is up.
    for (int i = 0; i < 90 && player->mState != StateStype::Shot; ++i) {
        pilot.Act(rt.scene(), rt.input());
        rt.step();
        if (rt.input().pointerUp() && player->mState == StateStype::Dun) {
            player->mState = StateStype::Shot;
        }
    }
    EXPECT_EQ(player->mState, StateStype::Shot);
    EXPECT_FALSE(rt.input().pointerHeld()) << "up with the finger lifted";
}

} // namespace
