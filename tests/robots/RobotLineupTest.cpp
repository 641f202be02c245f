/*
 * Draws nine robots in one offscreen picture and checks that the accent colour of each robot's
 * material can be found where that robot stands. The screenshot target is attached before the test
 * body runs; the body then sets up camera and light, spawns and poses the robots, and lets 0.3
 * seconds pass before the picture is kept. Each robot's position is projected through the same
 * camera to find its box of pixels, so neither camera nor robots may move after that.
 */
#include "robots/RobotFixture.h"

#include "support/Screenshots.h"

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"

using namespace game;

namespace {

// One robot of each body, side by side and facing the camera, each in a pose of its own.
struct LineupCase {
    const char* name;
    const char* mesh;     // another body than the role's, or ""
    const char* material; // and its material
    const char* pose;
};
const LineupCase kLineup[] = {{"Robot1", "", "", "Idle"},
                              {"NewRobot", "", "", "sheji"},
                              {"Robot1", "boss", "black_gold", "Idle"},
                              {"Robot1", "shield", "grey_steel", "Idle"},
                              {"robot_5", "", "", "Idle"},
                              {"Robot1", "sniper", "grey_crimson", "sheji"},
                              {"robot_6", "", "", "run"},
                              {"robot_1", "", "", "dun"},
                              {"robot_4", "", "", "shoulei"}};

class RobotLineupTest : public RobotFixture {
protected:
    void SetUp() override {
        // Where no offscreen picture can be made, the test is skipped rather than failed, and a
        // skip in SetUp also keeps the test body from running.
        if (!pictures.attach(rt)) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
    }
    testing_support::Screenshots pictures;
};

// How many pixels of the picture's box around `centre` are within `tolerance` of `colour`.
int pixelsNear(const engine::Pixels& p, engine::Vec2 centre, int half, const engine::Color& colour,
               int tolerance) {
    // The cast cuts the fraction off, so a channel of 0.5 becomes 127; the tolerance swallows the
    // difference.
    const testing_support::Rgb want{static_cast<int>(colour.r * 255), static_cast<int>(colour.g * 255),
                                    static_cast<int>(colour.b * 255)};
    return testing_support::pixelsAround(p, centre, half, [&](testing_support::Rgb c) {
        return testing_support::nearRgb(c, want, tolerance);
    });
}

TEST_F(RobotLineupTest, EachBodyShowsItsAccentWhereItStands) {
    engine::GameObject* cam = rt.scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 5.5f, 15});
    cam->transform().lookAt({0, 1.0f, 1.8f});
    auto* camera = cam->addComponent<engine::Camera>();
    camera->fieldOfView = 50;
    engine::GameObject* sun = rt.scene().createObject("Sun");
    sun->transform().setLocalEulerAngles({40, 160, 0});
    sun->addComponent<engine::Light>();
    // Taken out of the scene so that the player can neither cover a robot nor add pixels to the
    // count.
    player->gameObject().setActive(false);

    std::vector<RobotBase*> robots;
    // Five at the back, four in front, staggered so none hides another.
    int slot = 0;
    for (const LineupCase& c : kLineup) {
        // Slots 0 to 4 run from x = 3.4 down to -3.4; slots 5 to 8 run from 2.55 to -2.55, half a
        // spacing aside and 3.5 units nearer the camera.
        const bool back = slot < 5;
        const engine::Vec3 at =
            back ? engine::Vec3(3.4f - 1.7f * slot, 0, 0) : engine::Vec3(2.55f - 1.7f * (slot - 5), 0, 3.5f);
        ++slot;
        RobotBase* robot = spawn(c.name, at);
        ASSERT_NE(robot, nullptr);
        if (*c.mesh) {
            // The role is copied, changed and stored back after Init, because the check after the
            // picture reads the material's name from mRobot_role.
            Robot_role role = *robot->mRobot_role;
            role.mesh = c.mesh;
            role.material = c.material;
            robot->Init(role);
            robot->mRobot_role = role;
        }
        robot->transform().setRotation(engine::Quat(1, 0, 0, 0));
        robot->robotAnimator->play(c.pose);
        robots.push_back(robot);
    }
    steps(0.3f);
    const engine::Pixels p = pictures.keep("robot_lineup.png");
    // The index also fits kLineup, because a failed spawn ends the test and so no entry is ever
    // left out of the vector.
    for (size_t i = 0; i < robots.size(); ++i) {
        SCOPED_TRACE(kLineup[i].name);
        auto material = engine::Material::load(rt.resources(),
                                               "Prefabs/Role/Materials/" + robots[i]->mRobot_role->material);
        ASSERT_NE(material, nullptr);
        // One unit above the robot's root lies on the body; the root itself would centre the box
        // on the floor.
        const engine::Vec3 s =
            camera->worldToScreenPoint(robots[i]->transform().position() + engine::Vec3(0, 1, 0));
        // Lit faces shade the colours, so the match is loose; an unpainted body shows none.
        EXPECT_GT(pixelsNear(p, {s.x, s.y}, 36, material->getColor("_AccentColor"), 60), 10);
    }
}

} // namespace
