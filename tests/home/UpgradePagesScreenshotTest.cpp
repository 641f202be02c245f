#include "HomeFixture.h"
#include "support/GLContext.h"
#include "support/Screenshots.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/data/GearLevels.h"
#include "game/data/PlayerModel.h"
#include "game/screens/home/PowerUpBtn.h"
#include "game/screens/home/PowerView.h"

namespace {

class UpgradePagesScreenshotTest : public ::testing::Test, public HomeFixture {
protected:
    void SetUp() override {
        window = testing_support::offscreenWindow();
        if (!window) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        renderer = engine::createRenderer(window);
        runtime->scene().addSystem<engine::RenderSystem>(*renderer);
    }
    engine::Pixels shoot(const char* name, float seconds = 0.5f) {
        runtime->stepSeconds(seconds);
        return testing_support::keepScreenshot(*renderer, name);
    }
    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(UpgradePagesScreenshotTest, Draft) {
    game::PlayerModel::self->AddMoney(1200, 0, game::MoneyEnum::Debug);
    home().TabBarBlock(0);
    shoot("upgrades_before.png");
    tap(*home().mCenterView->mPowerView->mPowerUpBtn->btn);
    shoot("upgrades_run.png", 1.0f);
    shoot("upgrades_after.png", 3.0f);
    game::GearLevels::SetGunLevel(1, 4);
    home().TabBarBlock(1);
    shoot("weapons.png", 2.0f);
}

} // namespace
