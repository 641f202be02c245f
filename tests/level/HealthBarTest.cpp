#include "support/BattleFixture.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/level/HealthBar.h"

#include <gtest/gtest.h>

namespace {

// The player's bar under a health canvas, seen by a camera that looks down +z from 10 units back.
class HealthBarTest : public testing_support::BattleFixture {
protected:
    HealthBarTest() {
        auto& scene = rt.scene();
        engine::GameObject* canvas = scene.createObject("HealthCanvas");
        canvas->setTag("HealthCanvas");
        canvas->addComponent<engine::CanvasScaler>();
        canvas->addComponent<engine::Canvas>();
        engine::GameObject* eye = scene.createObject("Camera");
        eye->setTag("MainCamera");
        eye->addComponent<engine::Camera>();
        eye->transform().setPosition({0, 1, -10});
        player->Health = 100;
        owner = player->gameObject().addComponent<game::HealthBar>();
        owner->scale = 1;
        steps(0.5f);
    }
    engine::GameObject* bar() const { return owner->bar.get(); }
    float width() const { return bar()->getComponent<engine::RectTransform>()->sizeDelta().x; }
    float alpha() const { return owner->canvasGroup->alpha; }
    engine::Transform& camera() { return engine::Camera::main(rt.scene())->transform(); }

    game::HealthBar* owner = nullptr;
};

} // namespace

// The bar keeps its size and place while nothing moves, and answers every move after a still
// spell: the fighter walking off, the camera coming nearer, the fighter leaving the screen and
// coming back.
TEST_F(HealthBarTest, AfterAStillSpellTheBarFollowsTheFighterAndTheCamera) {
    ASSERT_NE(bar(), nullptr);
    const float near = width();
    const engine::Vec3 place = bar()->transform().position();
    steps(0.5f);
    EXPECT_FLOAT_EQ(width(), near);
    EXPECT_EQ(bar()->transform().position(), place);
    EXPECT_NEAR(place.x, 360, 1) << "over the fighter in the middle of the screen";

    player->transform().setPosition({0, 0, 10});
    steps(0.5f);
    EXPECT_NEAR(width(), near / 2, 0.01f) << "twice as far, half as wide";
    EXPECT_NEAR(bar()->transform().position().x, 360, 1);

    camera().setPosition({0, 1, 5});
    steps(0.5f);
    EXPECT_NEAR(width(), near * 2, 0.02f) << "the camera came within 5 units";

    player->transform().setPosition({-40, 0, 10});
    steps(0.5f);
    EXPECT_LT(bar()->transform().position().x, 0) << "the bar went off the screen with the fighter";
    EXPECT_FLOAT_EQ(alpha(), 0) << "and faded";
    player->transform().setPosition({0, 0, 10});
    steps(0.5f);
    EXPECT_GT(alpha(), 0.5f) << "back on the screen, back in sight";

    // A narrower lens on a still camera spreads the picture: a bar off the middle moves out.
    player->transform().setPosition({1, 0, 10});
    steps(0.5f);
    const float wide = bar()->transform().position().x - 360;
    EXPECT_GT(wide, 0);
    engine::Camera::main(rt.scene())->fieldOfView = 30;
    steps(0.5f);
    EXPECT_GT(bar()->transform().position().x - 360, wide * 1.5f);
}
