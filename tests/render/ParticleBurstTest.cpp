/*
 * Runs particle bursts through simulated time and checks when they end, what then happens to their
 * object, and where their particles are drawn. The fixture's burst() builds and starts a burst,
 * and each test then steps the runtime or changes the time scale. The final test compares two
 * equal bursts that are collected at different rates.
 */
#include "support/TestRuntime.h"

#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ParticleBurstTest : public ::testing::Test {
protected:
    // Settings and stop action are filled in before play(). The object is also kept in a Ref,
    // because tests ask after the stop action whether it still exists. A second call makes object
    // follow the newer burst.
    ParticleBurst* burst(const char* preset, ParticleBurst::StopAction action) {
        GameObject* go = rt.scene().createObject(preset);
        object = go;
        auto* b = go->addComponent<ParticleBurst>();
        ParticleSettings::preset(preset, b->settings);
        b->stopAction = action;
        b->play();
        return b;
    }
    Runtime rt{testing_support::testOptions()};
    Ref<GameObject> object;
};

TEST_F(ParticleBurstTest, PresetsBurstFadeAndRemoveTheirObjectWhenDone) {
    for (const char* preset : {"MuzzleFlash", "HitSparks", "Smoke", "Heal"}) {
        ParticleSettings s;
        ASSERT_TRUE(ParticleSettings::preset(preset, s)) << preset;
        ParticleBurst* b = burst(preset, ParticleBurst::StopAction::Destroy);
        rt.step();
        EXPECT_TRUE(b->isPlaying()) << preset;
        EXPECT_GT(b->aliveCount(), 0u) << preset;
        // The last particle can appear at the end of the duration and live for the lifetime plus
        // its full random share. The extra 0.1 s below covers step rounding. After that wait b
        // must not be used, since its object is gone.
        const float longest = s.duration + s.lifetime + s.lifetimeRandom;
        rt.stepSeconds(longest + 0.1f);
        EXPECT_FALSE(object) << preset << " removes itself after " << longest << " s";
    }
    ParticleSettings unknown;
    EXPECT_FALSE(ParticleSettings::preset("Confetti", unknown));
}

TEST_F(ParticleBurstTest, PausedGameFreezesParticlesAndDisableKeepsThePooledObject) {
    ParticleBurst* b = burst("HitSparks", ParticleBurst::StopAction::Disable);
    rt.step();
    const size_t alive = b->aliveCount();
    rt.scene().time().setTimeScale(0);
    rt.stepSeconds(2);
    EXPECT_EQ(b->aliveCount(), alive) << "a paused battle freezes its sparks";
    // Time has to run again before the burst can finish and trigger its stop action.
    rt.scene().time().setTimeScale(1);
    rt.stepSeconds(1);
    ASSERT_TRUE(object) << "Disable keeps the object for its pool";
    EXPECT_FALSE(object->activeSelf());
    object->setActive(true); // taken from the pool again: plays again
    rt.step();
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(ParticleBurstTest, LoopingSmokeRunsUntilStopped) {
    ParticleBurst* b = burst("Smoke", ParticleBurst::StopAction::None);
    b->settings.loop = true;
    // burst() has already started playing with the preset's own loop setting, so it is started
    // again with looping on.
    b->play();
    rt.stepSeconds(6);
    EXPECT_TRUE(b->isPlaying());
    b->stop();
    rt.stepSeconds(4);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_TRUE(object) << "StopAction None leaves the object alone";
}

} // namespace

// Particles move only as far as they are drawn: a burst that is drawn only now and then shows every
// particle exactly where one drawn every frame shows it, through frames of different lengths.
TEST_F(ParticleBurstTest, ABurstDrawnOnlyAtTheEndShowsItsParticlesWhereOneDrawnEveryFrameDoes) {
    // Straight ahead at one speed and one lifetime, so both bursts throw the same particles.
    auto thrown = [&] {
        ParticleBurst* b = burst("Debris", ParticleBurst::StopAction::None);
        b->settings.spread = 0;
        b->settings.emitUp = false;
        b->settings.speedRandom = 0;
        b->settings.lifetimeRandom = 0;
        b->settings.lifetime = 2;
        b->settings.drag = 0.7f;
        // burst() has already played with the preset's random values. Stopping and replaying makes
        // the particles take the settings above.
        b->stop(true);
        b->play();
        return b;
    };
    ParticleBurst* everyFrame = thrown();
    ParticleBurst* atTheEnd = thrown();
    auto drawn = [](ParticleBurst& b) {
        RenderFrame frame;
        RenderContext context{frame, {}, {}};
        b.collect(context);
        return frame.particles;
    };
    std::vector<ParticleDraw> last;
    for (int i = 0; i < 40; ++i) {
        // Every third frame runs at half speed, starting with the first: 14 half frames and 26
        // full ones, worth 33 full frames in all. The burst drawn late has to account for each of
        // these lengths.
        rt.scene().time().setTimeScale(i % 3 == 0 ? 0.5f : 1.0f);
        rt.step();
        last = drawn(*everyFrame);
    }
    const std::vector<ParticleDraw> late = drawn(*atTheEnd);
    ASSERT_FALSE(last.empty());
    ASSERT_EQ(late.size(), last.size());
    for (size_t i = 0; i < last.size(); ++i) {
        // Compared without a tolerance: catching up has to give the very same floats as going
        // frame by frame.
        EXPECT_EQ(late[i].position, last[i].position) << "particle " << i;
        EXPECT_EQ(late[i].size, last[i].size) << "particle " << i;
    }
    // Rules out a pass in which neither burst moved at all.
    EXPECT_LT(last.front().position.y, everyFrame->transform().position().y) << "the debris fell";
}
