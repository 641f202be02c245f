#include "support/TestRuntime.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

TEST(AnimatorTest, PlaysNamedStatesOnBonesAndMovesOnFromOneShots) {
    Runtime rt{testing_support::testOptions()};
    GameObject* robot = rt.scene().createObject("robot");
    GameObject* hips = rt.scene().createObject("Hips", &robot->transform());
    rt.scene().createObject("Head", &hips->transform());
    auto* anim = robot->addComponent<Animator>();
    anim->configure(nlohmann::json::parse(R"({
        "default": "Idle",
        "states": {
            "Idle": { "clip": { "length": 1, "loop": true, "tracks": [] } },
            "dun": { "clip": { "length": 0.5, "loop": false, "tracks": [
                { "path": "Hips", "keys": [ { "t": 0, "position": [0, 1, 0] }, { "t": 0.5, "position": [0, 0.5, 0] } ] } ] } },
            "beiji": { "clip": { "length": 0.2, "loop": false, "tracks": [] }, "next": "Idle" }
        }
    })"));
    rt.step();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->play("dun");
    rt.stepSeconds(0.25f);
    EXPECT_NEAR(hips->transform().localPosition().y, 0.75f, 0.03f);
    rt.stepSeconds(1.0f);
    EXPECT_EQ(anim->currentState(), "dun") << "a one-shot holds its last pose";
    EXPECT_FLOAT_EQ(hips->transform().localPosition().y, 0.5f);
    anim->play("beiji");
    rt.stepSeconds(0.3f);
    EXPECT_EQ(anim->currentState(), "Idle");
    LogCapture log;
    anim->play("fly");
    anim->play("fly");
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

} // namespace
