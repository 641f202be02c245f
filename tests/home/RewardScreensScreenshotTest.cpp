#include "HomeFixture.h"
#include "support/GLContext.h"
#include "support/Screenshots.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/NotificationCenter.h"
#include "game/screens/stamina/BuyTiliViewModule.h"
#include "game/screens/timereward/TimerewardViewModule.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

engine::Vec2 centre(const engine::GameObject& g) {
    engine::Vec3 c[4];
    g.getComponent<engine::RectTransform>()->worldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Red, green and blue of the picture at a point in window pixels (origin at the top left).
std::array<int, 3> colourAt(const engine::Pixels& p, engine::Vec2 at) {
    const auto c = p.at(static_cast<int>(at.x), p.height - 1 - static_cast<int>(at.y));
    return {c[0], c[1], c[2]};
}

// The stamina offer and the timed reward drawn at phone size; the pictures land in the build
// folder's screenshots/.
class RewardScreensScreenshotTest : public ::testing::Test, public HomeFixture {
protected:
    void SetUp() override {
        window = testing_support::offscreenWindow();
        if (!window) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        renderer = engine::createRenderer(window);
        runtime->scene().addSystem<engine::RenderSystem>(*renderer);
        runtime->stepSeconds(1.5f); // the simulated adverts have loaded
    }
    engine::Pixels shoot(const char* name) {
        runtime->stepSeconds(0.5f);
        return testing_support::keepScreenshot(*renderer, name);
    }
    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(RewardScreensScreenshotTest, StaminaOfferShowsTheBarThePriceAndTheAdvert) {
    game::PlayerModel& player = *game::PlayerModel::self;
    player.AddMoney(1500, 0, game::MoneyEnum::FinishGame);
    for (int i = 0; i < 3; ++i) {
        start.hub->PostNotification(game::NotificationMessage(game::LocalMessageType::CC_Spirit_CHNAGE, nullptr));
    }
    tap(*home().mHomeHeadView->mSpiritView->mButton);
    auto* offer = views().GetViewModule<game::BuyTiliViewModule>(game::ViewNames::BuyTiliViewModule);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::BuyTiliViewModule));
    const engine::Pixels shot = shoot("stamina_offer.png");
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    const auto buy = colourAt(shot, centre(offer->mBuyButton->gameObject()) + engine::Vec2{-200, 0});
    EXPECT_GT(buy[0], 230) << "the buy button is lit orange";
    EXPECT_LT(buy[2], 60);
    const auto look = colourAt(shot, centre(offer->lookBtn->gameObject()) + engine::Vec2{-200, 0});
    EXPECT_GT(look[1], 140) << "the advert button is lit green: an advert is ready";
}

TEST_F(RewardScreensScreenshotTest, TimedRewardCountsDownThenOffersTheDoubleReward) {
    auto* screen = views().GetViewModule<game::TimerewardViewModule>(game::ViewNames::TimerewardViewModule);
    clock->advance(20min);
    runtime->stepSeconds(1.05f);
    tap(*battle().timeWardRewardBtn);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::TimerewardViewModule));
    const engine::Pixels waiting = shoot("timed_reward_countdown.png");
    EXPECT_EQ(screen->timeText->text(), "40:00");
    const auto get = colourAt(waiting, centre(screen->getBtn->gameObject()) + engine::Vec2{-200, 0});
    EXPECT_LT(get[1], 120) << "the get button reads as unavailable while the hour runs";

    tap(*screen->mCloseButton);
    clock->advance(7h);
    runtime->stepSeconds(1.05f);
    tap(*battle().timeWardRewardBtn);
    const engine::Pixels claimable = shoot("timed_reward_claimable.png");
    EXPECT_EQ(screen->lingquMoney->text(), "+175");
    ASSERT_TRUE(screen->doubleBtn->gameObject().activeSelf());
    const auto doubled = colourAt(claimable, centre(screen->doubleBtn->gameObject()) + engine::Vec2{-200, 0});
    EXPECT_GT(doubled[0], 230) << "the double button is lit orange";
}

} // namespace
