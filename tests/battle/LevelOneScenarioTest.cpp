#include "support/StartSceneFixture.h"
#include "support/TapButton.h"
#include "support/TestRuntime.h"

#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/screens/battle/RandomBuffView.h"
#include "game/screens/results/SituResultView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace game;

namespace {

// Level 1 played by hand: nobody touches the screen; the test clears each group itself.
class LevelOneScenario : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    LevelOneScenario() {
        boot();
        runtime->stepFrames(2);
    }

    std::vector<RobotBase*> livingRobots() const {
        std::vector<RobotBase*> out;
        for (const auto& ref : AIManager::self->roobtList) {
            if (RobotBase* r = ref.get(); r && r->mState != StateStype::Death) {
                out.push_back(r);
            }
        }
        return out;
    }

    // Takes the player to cover in the current group and checks where it crouches.
    void expectCoverInGroup(int group) {
        Player& p = *Player::self;
        ASSERT_TRUE(stepUntil([&] { return p.mState == StateStype::Dun; }, 20)) << "group " << group;
        ASSERT_NE(p.CurrentNav, nullptr);
        EXPECT_EQ(p.CurrentNav->groupID, group);
        EXPECT_FALSE(p.CurrentNav->isRobot);
        const engine::Vec3 at = p.transform().position();
        const engine::Vec3 cover = p.CurrentNav->transform().position();
        EXPECT_LE(std::fabs(at.x - cover.x), 1.0f);
        EXPECT_LE(std::fabs(at.z - cover.z), 1.0f);
    }

    // Clears the group the way the battle does when health runs out: every robot's health to 0,
    // and the health bars report the deaths.
    void clearGroup() {
        const auto robots = livingRobots();
        ASSERT_FALSE(robots.empty()) << "the group has robots to clear";
        for (RobotBase* r : robots) {
            r->Health = 0;
        }
        ASSERT_TRUE(stepUntil(
            [&] {
                return std::all_of(robots.begin(), robots.end(),
                                   [](const RobotBase* r) { return r->mState == StateStype::Death; });
            },
            1));
    }
};

TEST_F(LevelOneScenario, RunsToCoverGroupByGroupAndOnToTheEnd) {
    ASSERT_TRUE(StartBattle(1));
    ASSERT_TRUE(stepUntil([] { return Player::self->gameObject().activeSelf(); }, 2));
    Player& p = *Player::self;
    p.Bug = true; // the robots' shots do not decide this test
    LevelDesigner& level = *LevelDesigner::self;
    ASSERT_EQ(level.maxLevelGroup, 3) << "two groups and the end";

    expectCoverInGroup(1);
    clearGroup();
    EXPECT_EQ(level.levelGroup, 2);
    EXPECT_TRUE(p.isGotoNextBuff) << "running to the second group's position";
    EXPECT_EQ(p.mState, StateStype::Run);
    EXPECT_GT(p.currentMoney, 0) << "coins for the first group";
    EXPECT_FALSE(livingRobots().empty()) << "the second group is there";

    expectCoverInGroup(2);
    clearGroup();
    EXPECT_TRUE(p.isFinish);
    EXPECT_TRUE(p.navRunTime) << "running to the end";
    const engine::Vec3 end = BuffPostionController::self->buffPositionList.back();
    ASSERT_TRUE(stepUntil([&] { return !p.navRunTime; }, 20));
    EXPECT_EQ(p.mState, StateStype::Idle);
    EXPECT_LE(std::fabs(p.transform().position().x - end.x), 0.05f);
    EXPECT_LE(std::fabs(p.transform().position().z - end.z), 0.05f);

    // The first level's end offers a bonus for the advert that is ready; declining it fades to level 2.
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    ASSERT_TRUE(views.IsOpened(ViewNames::RandomBuffView));
    auto* offer = views.GetViewModule<RandomBuffView>(ViewNames::RandomBuffView);
    ASSERT_TRUE(stepUntil([&] { return offer->noThanks->gameObject().activeInHierarchy(); }, 2));
    testing_support::tapButton(*runtime, offer->noThanks);
    EXPECT_FALSE(views.IsOpened(ViewNames::RandomBuffView));
    ASSERT_TRUE(stepUntil([&] { return level.LevelID == 2; }, 5));
    EXPECT_EQ(level.levelGroup, 1);
}

// The last robot of a group can fall to a round still in flight after the player died; the
// revived player must run on to the next group, not crouch at the cleared cover for ever.
TEST_F(LevelOneScenario, AGroupClearedWhileThePlayerLiesDeadSendsTheRevivedPlayerOnToTheNextGroup) {
    ASSERT_TRUE(StartBattle(1));
    ASSERT_TRUE(stepUntil([] { return Player::self->gameObject().activeSelf(); }, 2));
    Player& p = *Player::self;
    p.Bug = true;
    expectCoverInGroup(1);

    p.DeathSelf();
    clearGroup();
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    ASSERT_TRUE(stepUntil([&views] { return views.IsOpened(ViewNames::SituResultView); }, 1));
    views.GetViewModule<SituResultView>(ViewNames::SituResultView)->FuHuo();
    UIManager::CloseView(ViewNames::SituResultView);

    EXPECT_EQ(p.mState, StateStype::Run);
    expectCoverInGroup(2);
}

} // namespace
