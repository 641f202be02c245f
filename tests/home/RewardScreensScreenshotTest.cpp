/*
 * Opens the stamina offer and the timed reward by pressing their buttons on the home screen, takes
 * pictures of them and reads single pixels to tell whether a button looks lit or unavailable. The
 * colour limits are loose, so they test the general look and not an exact shade. Two kinds of time
 * are involved: clock->advance moves the time the reward waits for, while stepSeconds runs the
 * frames in which the screen can take notice of it.
 */
#include "HomeFixture.h"
#include "support/Screenshots.h"

#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/NotificationCenter.h"
#include "game/screens/stamina/BuyTiliViewModule.h"
#include "game/screens/timereward/TimerewardViewModule.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;

// The stamina offer and the timed reward drawn at phone size.
class RewardScreensScreenshotTest : public testing_support::PictureTest<HomeFixture> {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // The green advert button checked in the stamina test depends on this wait.
        runtime->stepSeconds(1.5f); // the simulated adverts have loaded
    }
    // A point on the left of a button, clear of its label: where its fill shows.
    static engine::Vec2 fillOf(engine::Button* b) {
        // Works only for buttons that reach more than 200 units to the left of their centre.
        return centreOf(b->gameObject()) + engine::Vec2{-200, 0};
    }
};

TEST_F(RewardScreensScreenshotTest, StaminaOfferShowsTheBarThePriceAndTheAdvert) {
    game::PlayerModel& player = *game::PlayerModel::self;
    player.AddMoney(1500, 0, game::MoneyEnum::FinishGame);
    for (int i = 0; i < 3; ++i) {
        start.hub->Post<game::LocalMessageType::CC_Spirit_CHNAGE>();
    }
    tap(*home().mHomeHeadView->mSpiritView->mButton);
    auto* offer = views().GetViewModule<game::BuyTiliViewModule>(game::ViewNames::BuyTiliViewModule);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::BuyTiliViewModule));
    const engine::Pixels shot = shoot("stamina_offer.png");
    ASSERT_EQ(shot.width, 720);
    ASSERT_EQ(shot.height, 1280);
    const auto buy = testing_support::rgbAt(shot, fillOf(offer->mBuyButton));
    EXPECT_GT(buy.r, 230) << "the buy button is lit orange";
    EXPECT_LT(buy.b, 60);
    const auto look = testing_support::rgbAt(shot, fillOf(offer->lookBtn));
    EXPECT_GT(look.g, 140) << "the advert button is lit green: an advert is ready";
}

TEST_F(RewardScreensScreenshotTest, TimedRewardCountsDownThenOffersTheDoubleReward) {
    auto* screen = views().GetViewModule<game::TimerewardViewModule>(game::ViewNames::TimerewardViewModule);
    // 20 minutes of the hour have passed, so the countdown must read 40:00.
    clock->advance(20min);
    runtime->stepSeconds(1.05f);
    tap(*battle().timeWardRewardBtn);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::TimerewardViewModule));
    const engine::Pixels waiting = shoot("timed_reward_countdown.png");
    EXPECT_EQ(screen->timeText->text(), "40:00");
    const auto get = testing_support::rgbAt(waiting, fillOf(screen->getBtn));
    EXPECT_LT(get.g, 120) << "the get button reads as unavailable while the hour runs";

    tap(*screen->mCloseButton);
    // With the 20 minutes from before this is far beyond the hour, so the reward can be claimed.
    clock->advance(7h);
    runtime->stepSeconds(1.05f);
    tap(*battle().timeWardRewardBtn);
    const engine::Pixels claimable = shoot("timed_reward_claimable.png");
    EXPECT_EQ(screen->lingquMoney->text(), "+175");
    // Stops here if the button is hidden, as the pixel read below would then belong to whatever
    // lies behind it.
    ASSERT_TRUE(screen->doubleBtn->gameObject().activeSelf());
    const auto doubled = testing_support::rgbAt(claimable, fillOf(screen->doubleBtn));
    EXPECT_GT(doubled.r, 230) << "the double button is lit orange";
}

} // namespace
