#include "support/TestRuntime.h"

#include "engine/render/ParticleBurst.h"
#include "engine/scene/GameObject.h"
#include "game/frame/BattleEffects.h"

#include <gtest/gtest.h>

namespace {

class BattleEffectsTest : public ::testing::Test {
protected:
    ~BattleEffectsTest() override { game::BattleEffects::Reset(); }

    // Explosions playing now: their bursts that are switched on.
    int playing() {
        int n = 0;
        for (engine::GameObject* root : rt.scene().roots()) {
            auto* b = root->getComponent<engine::ParticleBurst>();
            n += b && root->activeSelf() && b->isPlaying();
        }
        return n;
    }
    engine::Runtime rt{testing_support::testOptions()};
};

// A level's explosions are built ahead, asleep; covers blown up take them and give them back when
// done, and only more at once than were built ahead add objects.
TEST_F(BattleEffectsTest, ExplosionsTakeTheObjectsBuiltAheadAndGiveThemBackWhenDone) {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
    game::BattleEffects::Prepare(rt.scene(), 5);
    const size_t built = rt.scene().objectCount();
    EXPECT_EQ(playing(), 0) << "built asleep";

    game::BattleEffects::Explode(rt.scene(), {1, 0, 0}, 1.0f, grey);
    rt.step();
    EXPECT_EQ(playing(), 2) << "a fireball and its chunks";
    EXPECT_EQ(rt.scene().objectCount(), built);
    rt.stepSeconds(2);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(rt.scene().objectCount(), built) << "done, the objects wait for the next explosion";

    for (int i = 0; i < game::BattleEffects::kExplosionsAtOnce + 1; ++i) {
        game::BattleEffects::Explode(rt.scene(), {static_cast<float>(i), 0, 0}, 1.0f, grey);
    }
    rt.step();
    EXPECT_EQ(playing(), 2 * (game::BattleEffects::kExplosionsAtOnce + 1));
    EXPECT_EQ(rt.scene().objectCount(), built + 2) << "one explosion more than built ahead builds its own";
}

} // namespace
