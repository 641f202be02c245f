#include "support/StartSceneFixture.h"
#include "support/TestRuntime.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/GameApp.h"
#include "game/level/CameraController.h"
#include "game/level/CameraFraming.h"
#include "game/level/NavBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace game;

namespace {

// The on-screen box (pixels, origin bottom-left) of everything an object draws, and how tall it
// stands in the world.
struct Extent {
    engine::Vec2 lo{std::numeric_limits<float>::max()};
    engine::Vec2 hi{std::numeric_limits<float>::lowest()};
    float bottom = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::lowest();
};

Extent extentOf(engine::GameObject& object, const engine::Camera& camera) {
    Extent e;
    for (engine::MeshRenderer* r : object.getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::MeshData& mesh = engine::primitiveMeshData(r->mesh());
        const engine::Mat4 toWorld = r->transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 local{corner & 1 ? mesh.boundsMax.x : mesh.boundsMin.x,
                                     corner & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                                     corner & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
            const engine::Vec3 world = engine::Vec3(toWorld * engine::Vec4(local, 1.0f));
            const engine::Vec3 screen = camera.worldToScreenPoint(world);
            e.lo = glm::min(e.lo, engine::Vec2(screen));
            e.hi = glm::max(e.hi, engine::Vec2(screen));
            e.bottom = std::min(e.bottom, world.y);
            e.top = std::max(e.top, world.y);
        }
    }
    return e;
}

class CameraFramingTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    CameraFramingTest() {
        runtime->device().setScreenSize(720, 1280);
        boot();
    }
};

// Level 1's first group on a 720 x 1280 phone: a robot standing on any of the group's robot points
// is at least 12 % of the screen's height tall, above the player and clear of the top bar; the
// player crouched in cover sits whole at the bottom of the screen.
TEST_F(CameraFramingTest, LevelOneShowsStandingRobotsLargeAndThePlayerLow) {
    ASSERT_TRUE(battleHooks().enterBattle(1));
    runtime->stepSeconds(1.5f); // through the fade
    engine::Camera* camera = engine::Camera::main(runtime->scene());
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->transform().position(), CameraController::self->list.front());
    ASSERT_FALSE(AIManager::self->roobtList.empty());

    // A robot risen from its cover to fire stands upright: its drawn height is a standing robot's.
    auto risen = [] {
        for (auto& r : AIManager::self->roobtList) {
            if (r && r->mState == StateStype::Shot) {
                return r.get();
            }
        }
        return static_cast<RobotBase*>(nullptr);
    };
    for (int frame = 0; frame < 900 && !risen(); ++frame) {
        runtime->step();
    }
    ASSERT_NE(risen(), nullptr) << "no robot rose within 15 seconds";
    runtime->stepSeconds(0.3f); // the rise has played
    ASSERT_NE(risen(), nullptr);
    const Extent standing = extentOf(risen()->gameObject(), *camera);
    const float height = standing.top - standing.bottom;
    ASSERT_GT(height, 1.6f) << "a robot model of human size";

    // The player has run to its cover and crouches there, the finger off the screen.
    ASSERT_EQ(Player::self->mState, StateStype::Dun);
    const Extent player = extentOf(Player::self->gameObject(), *camera);
    EXPECT_GT(player.lo.x, 0.0f);
    EXPECT_LT(player.hi.x, 720.0f);
    EXPECT_GT(player.lo.y, 0.0f);
    EXPECT_LT(player.hi.y, 1280.0f * 0.25f) << "the crouching player at the bottom of the screen";
    EXPECT_GT(player.hi.y - player.lo.y, 120.0f) << "the player reads too";

    int robotPoints = 0;
    for (const auto& ref : NavPositionController::self->navList) {
        const NavBase* nav = ref.get();
        if (!nav || !nav->isRobot || nav->groupID != 1) {
            continue;
        }
        ++robotPoints;
        const engine::Vec3 feet = nav->transform().position();
        const engine::Vec3 low = camera->worldToScreenPoint(feet);
        const engine::Vec3 high = camera->worldToScreenPoint(feet + engine::Vec3(0, height, 0));
        const float pixels = high.y - low.y;
        EXPECT_GE(pixels, 0.12f * 1280.0f) << "robot point at x " << feet.x << " z " << feet.z;
        EXPECT_GT(low.x, 0.0f);
        EXPECT_LT(low.x, 720.0f);
        EXPECT_GT(low.y, player.hi.y) << "the robots stand above the player";
        EXPECT_LT(high.y, 1280.0f - 130.0f) << "clear of the top bar";
    }
    EXPECT_GE(robotPoints, 2);
}

TEST(CameraFraming, SeesTheLaneAheadOnly) {
    const engine::Vec3 cam = CameraPointFor({0, 0, 0});
    EXPECT_TRUE(CameraSees(cam, {0, 1.2f, 0}));
    EXPECT_TRUE(CameraSees(cam, {-18, 1.2f, 3.5f}));
    EXPECT_FALSE(CameraSees(cam, {-18, 1.2f, 5.5f})); // the long lens shows a narrow lane
    EXPECT_FALSE(CameraSees(cam, {-2, 1.2f, 6}));     // too far to the side up close
    EXPECT_FALSE(CameraSees(cam, {20, 1.2f, 0}));     // behind the camera
    EXPECT_FALSE(CameraSees(cam, {-80, 1.2f, 0}));    // beyond the far plane
    EXPECT_FALSE(CameraSees(cam, {0, 14, 0}));        // above the view
    // The view point agrees with the engine's camera: left is -x, down is -y.
    EXPECT_LT(CameraViewPoint(cam, {-2, 1.2f, -2}).x, 0.0f);
    EXPECT_LT(CameraViewPoint(cam, {-2, 1.2f, 0}).y, CameraViewPoint(cam, {-18, 1.2f, 0}).y);
}

} // namespace
