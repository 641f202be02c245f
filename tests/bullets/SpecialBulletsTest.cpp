/*
 * Fires fading, splitting and returning bullets one at a time and steps the runtime at 60 frames a
 * second until each changes state, then compares where that happened with distances worked out by
 * hand. The shared helper takes a pooled object, gives it a movement component and registers it
 * with the bullet controller; a test then fills in the movement's end point and distance before
 * the first step. The boomerang tests build their own blade and a physics world, since they depend
 * on what the blade strikes. Loops have a frame limit, so a bullet that never changes state fails
 * an expectation instead of hanging the run.
 */
#include "support/BattleFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/app/GameComponents.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletBoomerang.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletFadeOut.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/bullets/BulletShotGun.h"
#include "game/frame/NotificationCenter.h"
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace game;

namespace {

// Events are seen only at frame ends, so the expected distances below allow one frame of travel: 6
// units a second is 0.1 units a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Each shot gets its objects from the pools filled here, so a test knows that a bullet has a
// Bullet component and one child to look at.
class SpecialBulletsTest : public testing_support::BattleFixture {
protected:
    // A bullet object of template `name` with one visible child, waiting in its pool.
    engine::GameObject* pooledBullet(std::string_view name) {
        engine::GameObject* obj = rt.scene().createObject(std::string(name));
        obj->addComponent<Bullet>();
        rt.scene().createObject("Visual")->transform().setParent(&obj->transform());
        // The object goes into the pool only once it has its component and child, so whoever takes
        // it out gets a complete bullet.
        BulletPoolManager::Recovery(name, obj);
        return obj;
    }

    // A robot's shot of row `id` flying from `from` toward `to` with `movement`.
    template <typename Movement>
    std::pair<BulletBase*, Movement*> fire(int id, engine::Vec3 from, engine::Vec3 to, float speed) {
        auto data = BulletBase::CreateData(id, true);
        EXPECT_TRUE(data.has_value());
        data->Speed = speed;
        // Indexing is done for its side effect: it makes the entry for this bullet name if there
        // is none, before an object is handed back under that name.
        BulletPoolManager::PoolDic[std::string(data->BulletModel.bulletName)];
        pooledBullet(data->BulletModel.bulletName);
        engine::GameObject* obj = BulletPoolManager::GetGameObject(rt.scene(), data->BulletModel.bulletName);
        obj->transform().setPosition(from);
        obj->transform().lookAt(to);
        // Finds the Bullet component that pooledBullet added, through its base class.
        auto* bullet = obj->getComponent<BulletBase>();
        auto* movement = obj->addComponent<Movement>();
        bullet->Init(*data, movement, BulletStyle::Normal);
        // Set after Init and on the bullet's own data, so the value given to Init does not decide
        // when the shot ends.
        bullet->mBulletData.DestoryTime = 100; // these shots end by their own rules
        bullets->AddBullet(bullet);
        // Objects for the pellets a split takes.
        for (int i = 0; i < 4; ++i) {
            // Four is the largest split tested here, the cross shell's. They are pooled after the
            // shot has taken its own object.
            pooledBullet(data->BulletModel.bulletName);
        }
        // The movement is returned too, because the caller still has to set its end point and
        // distance before stepping.
        return {bullet, movement};
    }
};

// With a distance of 30, the two limits 19.8 and 9.9 are 0.66 and 0.33 of the way still to go.
TEST_F(SpecialBulletsTest, AFadingRoundFromThirtyUnitsHidesFrom19Point8To9Point9BeforeItsAimPoint) {
    player->transform().setPosition({50, 0, 0}); // out of the way; the curve span stays unset
    const engine::Vec3 aim(0, 1, 0);
    auto [bullet, fade] = fire<BulletFadeOut>(10, {0, 1, 30}, aim, 6.0f);
    fade->endPosition = aim;
    fade->distance = 30;
    engine::GameObject* visual = &bullet->transform().child(0)->gameObject();
    float hiddenAt = -1;
    float shownAt = -1;
    for (int i = 0; i < 400 && shownAt < 0; ++i) {
        // Comparing visibility before and after the step catches the two changes themselves. If
        // one never comes, its distance stays at -1 and the lower bound below fails.
        const bool before = visual->activeSelf();
        rt.step(kFrame);
        const float r = glm::length(aim - bullet->transform().position());
        if (before && !visual->activeSelf()) {
            hiddenAt = r;
        } else if (!before && visual->activeSelf()) {
            shownAt = r;
        }
    }
    // One step is 0.1 units, so the first hidden frame must lie above 19.7 and at most at 19.8,
    // with 0.001 to spare for rounding.
    const float stepLength = 6.0f * kFrame;
    EXPECT_LE(hiddenAt, 19.8f);
    EXPECT_GT(hiddenAt, 19.8f - stepLength - 1e-3f);
    EXPECT_LE(shownAt, 9.9f);
    EXPECT_GT(shownAt, 9.9f - stepLength - 1e-3f);
    EXPECT_TRUE(fade->end);
}

// A pooled object is used again, so a child left hidden by one shot would make the next one
// invisible. The child is hidden by hand here instead of flying the round into its hidden stretch.
TEST_F(SpecialBulletsTest, AFadedRoundThatEndsWhileHiddenComesBackVisibleForItsNextShot) {
    auto [bullet, fade] = fire<BulletFadeOut>(10, {0, 1, 30}, {0, 1, 0}, 6.0f);
    fade->endPosition = {0, 1, 0};
    fade->distance = 30;
    fade->ShowChild(false);
    bullet->Death();
    rt.step(kFrame);
    EXPECT_TRUE(bullet->transform().child(0)->gameObject().activeSelf());
}

TEST_F(SpecialBulletsTest, ASplittingShellBurstsEightUnitsFromItsEndIntoAFanOfThreeFasterPellets) {
    // End point at the player: distance 20, split share 0.4.
    auto [shell, split] = fire<BulletShotGun1_3>(8, {0, 1, 20}, {0, 1, 0}, 6.0f);
    split->endPosition = {0, 1, 0};
    split->distance = 20;
    // The share is of the whole distance: 0.4 of 20 puts the split 8 units before the end point.
    split->fenlieTime = 0.4f;
    const engine::Vec3 heading = shell->transform().forward();
    engine::Vec3 splitAt(0);
    for (int i = 0; i < 400 && shell->gameObject().activeSelf(); ++i) {
        // Saved before the step because the shell is gone after the step in which it splits; the
        // last value kept is where it stood when that frame began.
        splitAt = shell->transform().position();
        rt.step(kFrame);
    }
    ASSERT_FALSE(shell->gameObject().activeSelf()) << "the shell ends when it splits";
    const float toGo = glm::length(splitAt - engine::Vec3(0, 1, 0));
    EXPECT_LE(toGo, 8.0f);
    EXPECT_GT(toGo, 8.0f - 6.0f * kFrame - 1e-3f);

    // Three entries means the shell itself has left the list. This must hold before the yaws are
    // indexed below.
    ASSERT_EQ(bullets->bulletList.size(), 3u);
    // The full angle of the fan depends on the distance to the player: at 8 units, asin(1.26 / 8)
    // is about 9.06 degrees, so the outer pellets turn about 4.53 degrees to either side.
    const float a = glm::degrees(std::asin(1.26f / glm::length(splitAt - player->transform().position())));
    std::vector<float> yaws;
    for (const auto& ref : bullets->bulletList) {
        BulletBase* pellet = ref.get();
        ASSERT_NE(pellet, nullptr);
        EXPECT_FLOAT_EQ(pellet->mBulletData.Speed, 11.0f);
        EXPECT_EQ(pellet->mBulletData.Power, shell->mBulletData.Power);
        EXPECT_EQ(pellet->mBulletData.style, BulletStyle::Normal);
        const engine::Vec3 f = pellet->transform().forward();
        // The y part of the cross product carries the side and the dot product the forward share,
        // so atan2 gives a signed turn about the vertical axis.
        yaws.push_back(glm::degrees(std::atan2(glm::cross(heading, f).y, glm::dot(heading, f))));
    }
    // Sorted so that the check does not depend on the order in which the pellets were added.
    std::sort(yaws.begin(), yaws.end());
    EXPECT_NEAR(yaws[0], -a / 2, 0.05f);
    EXPECT_NEAR(yaws[1], 0, 0.05f);
    EXPECT_NEAR(yaws[2], a / 2, 0.05f);
}

// Here the share is 0.5, so the shell splits 10 units before its end. The pellets keep its heading
// rather than fanning out.
TEST_F(SpecialBulletsTest, TheCrossShellSplitsIntoFourParallelPelletsAroundItsPath) {
    auto [shell, split] = fire<BulletShotGun1_4>(9, {0, 1, 20}, {0, 1, 0}, 6.0f);
    split->endPosition = {0, 1, 0};
    split->distance = 20;
    split->fenlieTime = 0.5f;
    const engine::Vec3 heading = shell->transform().forward();
    const engine::Vec3 right = shell->transform().right();
    engine::Vec3 splitAt(0);
    for (int i = 0; i < 400 && shell->gameObject().activeSelf(); ++i) {
        splitAt = shell->transform().position();
        rt.step(kFrame);
    }
    ASSERT_EQ(bullets->bulletList.size(), 4u);
    // The order is part of the check, as pellet i is compared with place i: ahead, behind, right,
    // left. The places are measured from where the shell stood before its last step.
    const engine::Vec3 expected[] = {splitAt + heading * 0.6f, splitAt - heading * 0.6f,
                                     splitAt + right * 0.6f, splitAt - right * 0.6f};
    for (size_t i = 0; i < 4; ++i) {
        BulletBase* pellet = bullets->bulletList[i].get();
        // A pellet at speed 11 covers about 0.18 units a frame, so this tolerance also shows that
        // it has not moved yet in the frame of the split.
        EXPECT_NEAR(glm::length(pellet->transform().position() - expected[i]), 0, 1e-3f) << "pellet " << i;
        // Both are unit vectors, so a dot product of 1 means the same direction.
        EXPECT_NEAR(glm::dot(pellet->transform().forward(), heading), 1, 1e-5f) << "pellet " << i;
        EXPECT_FLOAT_EQ(pellet->mBulletData.Speed, 11.0f);
    }
}

// The shell must still end by itself, but add nothing to the list. Checking that it is inactive
// matters, since the loop also stops after 400 frames.
TEST_F(SpecialBulletsTest, NoPelletsWhileThePlayerIsDead) {
    player->isDeath = true;
    auto [shell, split] = fire<BulletShotGun1_3>(8, {0, 1, 20}, {0, 1, 0}, 6.0f);
    split->endPosition = {0, 1, 0};
    split->distance = 20;
    for (int i = 0; i < 400 && shell->gameObject().activeSelf(); ++i) {
        rt.step(kFrame);
    }
    EXPECT_FALSE(shell->gameObject().activeSelf());
    EXPECT_TRUE(bullets->bulletList.empty());
}

// The blade is made directly instead of coming from a pool, and the same one is used for repeated
// throws within a test.
class BoomerangTest : public SpecialBulletsTest {
protected:
    BoomerangTest() : physics(rt.scene().addSystem<engine::PhysicsWorld>()) {
        blade = rt.scene().createObject("Boomerang");
        blade->setTag("bullet");
        rt.scene().createObject("Spin")->transform().setParent(&blade->transform());
        boomerang = blade->addComponent<BulletBoomerang>();
        // Counts how often the blade reports its return, so a test can tell one return from none
        // or two.
        boomerang->action = [this] { ++returns; };
    }

    // The blade is placed and turned before InitData, which starts the flight; calling this again
    // throws the same blade anew.
    void launch(engine::Vec3 from, engine::Vec3 target) {
        auto data = BulletBase::CreateData(7, true);
        ASSERT_TRUE(data.has_value());
        blade->transform().setPosition(from);
        blade->transform().lookAt(target);
        boomerang->InitData(from, target, *data);
    }

    // Frames until the blade is back, recording how far out it went along z.
    float flyOut() {
        // Starts far below any position in these tests, so the first frame replaces it. The throws
        // run along z, so z alone measures the reach.
        float farthest = -1e9f;
        for (int i = 0; i < 600 && boomerang->state != BoomerangState::stop; ++i) {
            rt.step(kFrame);
            farthest = std::max(farthest, blade->transform().position().z);
        }
        return farthest;
    }

    engine::PhysicsWorld& physics;
    engine::GameObject* blade;
    BulletBoomerang* boomerang;
    int returns = 0;
};

TEST_F(BoomerangTest, ItTurnsAboutSixUnitsBeyondAPlayerTenUnitsAwayAndComesBack) {
    player->transform().setPosition({0, 0, 10}); // no collider: nothing to strike
    launch({0, 1, 0}, {0, 1, 10});
    // The 6 units are laid along a line that rises 1.6 over 10, so only part counts along z: 60 /
    // sqrt(102.56) is about 5.92, which puts the end near 15.92.
    EXPECT_NEAR(boomerang->end.z, 10 + 6 * 10 / std::sqrt(100 + 1.6f * 1.6f), 1e-4f);
    EXPECT_GT(boomerang->end.y, 1.0f) << "slightly rising";
    const float farthest = flyOut();
    // The tolerance is one frame of flight at 18 units a second, 0.3 units.
    EXPECT_NEAR(farthest, boomerang->end.z, 18.0f * kFrame + 1e-3f);
    EXPECT_EQ(boomerang->state, BoomerangState::stop);
    EXPECT_EQ(returns, 1);
    EXPECT_LE(glm::length(blade->transform().position() - engine::Vec3(0, 1, 0)), 1.0f);
}

TEST_F(BoomerangTest, ItStrikesThePlayerOnceTurnsBackAtOnceAndCanBeThrownAgain) {
    player->transform().setPosition({0, 0, 10});
    player->gameObject().setTag("player");
    player->gameObject().addComponent<engine::BoxCollider>()->setSize({1, 4, 1});
    player->Health = 200;
    launch({0, 1, 0}, {0, 1, 10});
    const float farthest = flyOut();
    EXPECT_LT(farthest, 10.0f) << "turned back where it struck";
    // Power is taken off only once although the blade flies out and back.
    EXPECT_EQ(player->Health, 200 - boomerang->mBulletData.Power) << "one hit, none on the way back";
    EXPECT_TRUE(boomerang->IsTrigger);
    EXPECT_EQ(returns, 1);

    // The second throw must clear the mark of the first hit; otherwise the second loss of health
    // checked below would not come.
    launch({0, 1, 0}, {0, 1, 10});
    EXPECT_EQ(boomerang->state, BoomerangState::go);
    EXPECT_FALSE(boomerang->IsTrigger);
    flyOut();
    EXPECT_EQ(player->Health, 200 - 2 * boomerang->mBulletData.Power);
    EXPECT_EQ(returns, 2);
}

// The robot stands at z 4 and the rock at z 12, both in the blade's path, while the player at 30
// is beyond both. A blade that turned on the robot would get no farther than about 3.5.
TEST_F(BoomerangTest, ARobotsBladePassesThroughRobotsAndTurnsOnAnyOtherObstacle) {
    player->transform().setPosition({0, 0, 30});
    engine::GameObject* robot = rt.scene().createObject("Robot");
    robot->setTag("robot");
    robot->transform().setPosition({0, 1, 4});
    robot->addComponent<engine::BoxCollider>()->setSize({1, 3, 1});
    engine::GameObject* wall = rt.scene().createObject("Rock");
    wall->transform().setPosition({0, 1, 12});
    wall->addComponent<engine::BoxCollider>()->setSize({4, 4, 1});
    launch({0, 1, 0}, {0, 1, 30});
    const float farthest = flyOut();
    // The rock is 1 deep and centred on 12, so its near face is at 11.5.
    EXPECT_NEAR(farthest, 11.5f, 0.05f) << "stopped at the untagged rock, not at the robot";
    EXPECT_EQ(returns, 1);
}

} // namespace
