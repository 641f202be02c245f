/*
 * Plays real battles up to chosen moments and checks the pictures for the colours that should
 * stand out there. Two autopilots bring the battle to the wanted state through playUntil; the test
 * then applies hits directly or waits a set time, and shoots. World positions are turned into
 * screen points, so the checks look for colour around a robot, the player or a banner wherever the
 * battle has put them. Since the battle is simulated, waits are kept short where an effect fades
 * and long enough where one has to arrive.
 */
#include "screens/BattlePictureFixture.h"
#include "support/Screenshots.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/autopilot/BattlePilot.h"
#include "game/autopilot/ScreenPilot.h"
#include "game/battle/BattleRig.h"
#include "game/bullets/BulletBase.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/screens/battle/BossBanner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::pixelsAround;
using testing_support::Rgb;

// The battle at phone size at the moments that carry its feel: a robot standing to fire, a robot
// hit, a robot flying apart, the boss arriving and the player hit. The autopilot plays; between
// pictures the battle runs undrawn. The pictures land in the build folder's screenshots/.
class FeelShotTest : public BattlePictureTest {
protected:
    // Lets the autopilot play until `done` holds (at most `seconds`).
    bool playUntil(const std::function<bool()>& done, float seconds) {
        // Counts frames at 60 a second, so 30 seconds is at most 1800 steps. The condition is
        // tested before each step, which means nothing moves if it already holds.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (done()) {
                return true;
            }
            // The screen pilot goes first, and the battle pilot plays only when no screen needs
            // handling. Otherwise its finger is lifted, so that a held touch does not get in the
            // way of the screen.
            if (screens.Act(runtime->input()) == game::ScreenPilot::Result::Clear) {
                pilot.Act(runtime->scene(), runtime->input());
            } else {
                pilot.Release(runtime->input());
            }
            runtime->step();
        }
        // Tests once more, because the last step may have brought the condition about.
        return done();
    }
    // Returns the first active robot in its firing state, or null when there is none. List entries
    // can be null, and the pointer is only borrowed from the list, so it should not be kept while
    // robots may be removed.
    game::RobotBase* standingRobot() const {
        for (const auto& r : game::AIManager::self->roobtList) {
            if (r && r->gameObject().activeInHierarchy() && r->mState == game::StateStype::Shot) {
                return r.get();
            }
        }
        return nullptr;
    }
    // Drops the depth and keeps the screen position, with y growing upwards.
    engine::Vec2 onScreen(const engine::Vec3& world) const {
        const engine::Vec3 s = engine::Camera::main(runtime->scene())->worldToScreenPoint(world);
        return {s.x, s.y};
    }

    game::BattlePilot pilot;
    game::ScreenPilot screens;
};

TEST_F(FeelShotTest, StandingHitAndBrokenRobots) {
    ASSERT_TRUE(game::StartBattle(2));
    ASSERT_TRUE(playUntil([&] { return standingRobot() != nullptr; }, 30)) << "no robot rose";
    runtime->stepSeconds(0.35f);
    // The robot is looked up again, since the one that ended the wait may have ducked or gone in
    // the 0.35 seconds since.
    game::RobotBase* robot = standingRobot();
    ASSERT_NE(robot, nullptr);
    pilot.Release(runtime->input());
    const engine::Pixels standing = shoot("battle_standing_robot.png");
    // The visor shines in a light tint of the robot's accent, whatever the light does.
    const engine::Vec2 head = onScreen(robot->head->transform().position());
    // The three channels add up to at most 765, so more than 420 means an average above 140 a
    // channel. The visor is small, so a handful of pixels is enough.
    EXPECT_GT(pixelsAround(standing, head, 24, [](Rgb c) { return c.r + c.g + c.b > 420; }), 4)
        << "a lit visor";

    // Three quick hits: the body flashes white, the numbers fan out.
    auto data = game::BulletBase::CreateData(1000, false);
    ASSERT_TRUE(data);
    data->Power = 25;
    for (int i = 0; i < 3; ++i) {
        // Only the third hit passes true, which makes its number the critical one looked for in
        // yellow below.
        robot->DesBlood(*data, i == 2);
        runtime->stepSeconds(0.05f);
    }
    // One more hit directly before the picture, with no waiting, so the white flash is fresh when
    // it is drawn.
    robot->DesBlood(*data, false);
    const engine::Pixels hit = shoot("battle_robot_hit.png");
    const engine::Vec2 chest = onScreen(robot->transform().position() + engine::Vec3(0, 1.2f, 0));
    EXPECT_GT(pixelsAround(hit, chest, 20, [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }), 60)
        << "the hit robot flashes white";
    // The numbers rise, so they are looked for 260 pixels above the chest and in a wide area.
    EXPECT_GT(pixelsAround(hit, chest + engine::Vec2(0, 260), 160,
                           [](Rgb c) { return c.r > 220 && c.g > 210 && c.b < 110; }),
              20)
        << "the critical number in yellow";

    // More than the health that is left, so this one hit breaks the robot whatever the earlier
    // hits took.
    data->Power = robot->Health + 100;
    robot->DesBlood(*data, false);
    runtime->stepSeconds(0.2f);
    const engine::Pixels broken = shoot("battle_robot_breaking.png");
    // Uses the chest point worked out before the robot broke, so nothing is read from the robot
    // after its end.
    EXPECT_GT(pixelsAround(broken, chest, 60, [](Rgb c) { return c.r > 230 && c.g > 150 && c.b < 140; }), 40)
        << "a fireball where the robot stood";
}

TEST_F(FeelShotTest, ThePlayerHit) {
    ASSERT_TRUE(game::StartBattle(2));
    // Player::self is tested first because the condition also runs on frames where there may be no
    // player yet.
    ASSERT_TRUE(playUntil(
        [&] { return game::Player::self && game::Player::self->mState == game::StateStype::Dun; }, 10));
    runtime->stepSeconds(2.0f);
    auto data = game::BulletBase::CreateData(1, true);
    ASSERT_TRUE(data);
    data->Power = 30;
    game::Player::self->DesBlood(*data);
    runtime->stepSeconds(0.1f);
    game::Player::self->DesBlood(*data);
    // A short wait lets the number appear but leaves it little time to fade before the picture.
    runtime->stepSeconds(0.1f);
    const engine::Pixels p = shoot("battle_player_hit.png");
    const engine::Vec2 over = onScreen(game::Player::self->transform().position() + engine::Vec3(0, 2.2f, 0));
    EXPECT_GT(pixelsAround(p, over, 140, [](Rgb c) { return c.r > 200 && c.g < 110 && c.b < 110; }), 30)
        << "the player's loss in red";
}

// A finger held through the run to cover: the hint comes back over the lane, clear of the player.
TEST_F(FeelShotTest, TheHoldHintOverAHeldFinger) {
    ASSERT_TRUE(game::StartBattle(2));
    // The finger goes down at the start and is not lifted, and no autopilot runs, so the hint has
    // to return with the touch still held.
    runtime->input().injectPointerDown({360, 700});
    runtime->stepSeconds(2.5f);
    ASSERT_TRUE(game::Singleton<game::ViewModuleManager>::GetSingleton().IsOpened(
        game::ViewNames::NewPlayerTipsViewModule));
    // This picture is for looking at only; the check below compares positions.
    shoot("battle_hold_hint.png");
    engine::GameObject* tips = game::Singleton<game::ViewModuleManager>::GetSingleton().PanelRoot(
        game::ViewNames::NewPlayerTipsViewModule);
    ASSERT_NE(tips, nullptr);
    engine::Vec3 c[4];
    tips->transform().find("Panel")->gameObject().getComponent<engine::RectTransform>()->worldCorners(c);
    const engine::Vec2 head = onScreen(game::Player::self->transform().position() + engine::Vec3(0, 2.2f, 0));
    // Corner 0 is at the bottom of the panel, so its lowest edge is compared with a point 2.2
    // units above the player's position.
    EXPECT_GT(c[0].y, head.y) << "the hint stands above the player's head and its numbers";
}

TEST_F(FeelShotTest, TheBossArrives) {
    ASSERT_TRUE(game::StartBattle(5));
    game::BossBanner* banner = start.bossBanner;
    ASSERT_NE(banner, nullptr);
    // The boss comes late in the level, so the limit is 400 seconds, or 24000 undrawn frames.
    ASSERT_TRUE(playUntil([&] { return banner->BannerShowing(); }, 400)) << "the boss never came";
    // Waits out the banner's entrance and a little more, so it is measured at rest.
    runtime->stepSeconds(game::BossBanner::kBannerIn + 0.3f);
    const engine::Pixels p = shoot("battle_boss_arrival.png");
    engine::Vec3 c[4];
    banner->gameObject()
        .transform()
        .find("Banner")
        ->gameObject()
        .getComponent<engine::RectTransform>()
        ->worldCorners(c);
    // Worked out now, because the corner array is filled again with the bar's corners further
    // down.
    const engine::Vec2 middle{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[1].y) * 0.5f};
    // Looks 250 pixels left of the middle, so a banner that does not reach far across the screen
    // fails.
    EXPECT_GT(
        pixelsAround(p, middle + engine::Vec2(-250, 0), 30, [](Rgb c) { return c.r > 200 && c.g < 110; }),
        600)
        << "the red banner across the screen";
    EXPECT_TRUE(banner->BarShowing());
    banner->gameObject()
        .transform()
        .find("Bar")
        ->gameObject()
        .getComponent<engine::RectTransform>()
        ->worldCorners(c);
    // Corner 1 is at the top of the bar, and 1280 - 104 = 1176 is the height it has to stay below.
    EXPECT_LT(c[1].y, 1280.0f - 104.0f) << "the wide bar sits under the top bar";
    EXPECT_GT(c[2].x - c[0].x, 600.0f) << "and spans the screen";
}

} // namespace
