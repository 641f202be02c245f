/*
 * Checks the two ways to get stamina on the purchase screen: 1000 coins fill the bar, and an
 * advert watched to its end gives one point. The way the screen was opened matters, as enterGame
 * is set from the battle's start button and makes a successful refill run straight into a battle.
 * Tests first play the stamina down and set the coins, then open the screen, and finally look at
 * the player's values and at whether the home screen has closed.
 */
#include "HomeFixture.h"

#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerPrefabData.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/UIManager.h"
#include "game/level/LevelDesigner.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/stamina/BuyTiliViewModule.h"

namespace {

using game::PlayerDataKey;
using game::PlayerDataModule;

// The stamina purchase screen on a fresh game with an injected clock.
class StaminaOfferTest : public ::testing::Test, public HomeFixture {
protected:
    // Looks the screen up at each call and does not check for null, so the lookup must find the
    // module before a test uses it.
    game::BuyTiliViewModule& offer() {
        return *views().GetViewModule<game::BuyTiliViewModule>(game::ViewNames::BuyTiliViewModule);
    }
    game::PlayerModel& player() { return *game::PlayerModel::self; }
    bool offerOpen() { return views().IsOpened(game::ViewNames::BuyTiliViewModule); }
    // Battles were fought until `left` points remain.
    void playDownTo(int left) {
        // Each post costs one point, so a fresh bar of 4 played down to 0 takes four rounds and
        // queues four refills. A target at or above the present stamina posts nothing.
        while (player().spirit > left) {
            start.hub->Post<game::LocalMessageType::CC_Spirit_CHNAGE>();
        }
    }
    void give(int coins) { player().AddMoney(coins, 0, game::MoneyEnum::FinishGame); }
    void waitForTheAdverts() { runtime->stepSeconds(1.5f); }
    // The cover fades in, the chapter loads and the home screen closes behind it.
    bool battleBegan() {
        // Asking lets a second pass, so this belongs at the end of a test.
        runtime->stepSeconds(1.0f);
        return !views().IsOpened(game::ViewNames::HomeViewModel) &&
               game::LevelDesigner::self->maxLevelGroup > 0;
    }
};

// Exactly the price leaves 0 coins. The stamina goes from 0 to the full 4, and the battle then
// takes one.
TEST_F(StaminaOfferTest, WithNoStaminaBuyingForAThousandFillsTheBarAndStartsTheBattleAtThree) {
    playDownTo(0);
    give(1000);
    tap(*battle().startBtn);
    ASSERT_TRUE(offerOpen());
    EXPECT_TRUE(offer().enterGame);
    tap(*offer().mBuyButton);
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(player().money, 0);
    EXPECT_EQ(player().spirit, 3) << "one of the new points pays for the battle";
    EXPECT_EQ(PlayerDataModule::GetInt(game::PlayerModelKey(game::PlayerPrefabData::spirit), -1), 3);
    // The four refills queued by playing down are gone with the full bar; the one left belongs to
    // the battle's point.
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 1)
        << "the refill clock runs for that point";
    EXPECT_TRUE(battleBegan());
    EXPECT_EQ(game::LevelDesigner::self->LevelID, 1);
}

// One coin below the price, the same button opens the shop, with shopTili as the source.
TEST_F(StaminaOfferTest, NineHundredNinetyNineCoinsLeadToTheCoinShopAndSpendNothing) {
    playDownTo(0);
    give(999);
    tap(*battle().startBtn);
    tap(*offer().mBuyButton);
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(player().money, 999);
    EXPECT_EQ(player().spirit, 0);
    EXPECT_EQ(home().currentID, game::HomeViewModel::kShopPage);
    EXPECT_EQ(home().mCenterView->mShopView->mShopViewSource, game::AdsScenes::shopTili);
    // The same second that battleBegan() allows, so a battle wrongly begun would have closed the
    // home screen by now.
    runtime->stepSeconds(1.0f);
    EXPECT_TRUE(views().IsOpened(game::ViewNames::HomeViewModel)) << "no battle starts";
}

TEST_F(StaminaOfferTest, BuyIsClickableOnlyBelowAFullBarAndTheAdvertOnlyWhenOneIsReady) {
    // Opened right after the start without waiting, which is why no advert is ready yet.
    game::UIManager::OpenView(game::ViewNames::BuyTiliViewModule, true);
    EXPECT_FALSE(offer().mBuyButton->interactable()) << "4/4";
    EXPECT_FALSE(offer().lookBtn->interactable()) << "the adverts are still loading";
    game::UIManager::CloseView(game::ViewNames::BuyTiliViewModule);

    // One missing point is enough to make buying possible.
    playDownTo(3);
    waitForTheAdverts();
    game::UIManager::OpenView(game::ViewNames::BuyTiliViewModule, true);
    EXPECT_TRUE(offer().mBuyButton->interactable());
    EXPECT_TRUE(offer().lookBtn->interactable());
    // One report for each opening: action=2 without an advert, action=1 with one.
    EXPECT_EQ(advertReports(),
              (std::vector<std::string>{"scenes=4&action=2&source=0", "scenes=4&action=1&source=0"}));
}

TEST_F(StaminaOfferTest, AnAdvertWatchedToItsEndGivesOnePointAndOneLeftEarlyNothing) {
    // With room for two points, the single one from the advert shows in full and is not hidden by
    // the cap of 4.
    playDownTo(2);
    waitForTheAdverts();
    tap(*home().mHomeHeadView->mSpiritView->mButton);
    ASSERT_TRUE(offerOpen());

    tap(*offer().lookBtn);
    watchAdvert(false);
    EXPECT_EQ(player().spirit, 2);
    EXPECT_TRUE(offerOpen()) << "the screen stays for another try";

    // The first advert is used up even though it was left early, so another has to load.
    waitForTheAdverts();
    tap(*offer().lookBtn);
    watchAdvert(true);
    EXPECT_EQ(player().spirit, 3);
    EXPECT_FALSE(offerOpen());
    runtime->stepSeconds(1.0f);
    EXPECT_TRUE(views().IsOpened(game::ViewNames::HomeViewModel))
        << "opened from the display, no battle starts";
}

// Nothing but the advert supplies the point here: 0 + 1 - 1 leaves 0, and the battle still begins.
TEST_F(StaminaOfferTest, WithNoStaminaTheAdvertsPointGoesStraightIntoTheBattle) {
    playDownTo(0);
    waitForTheAdverts();
    tap(*battle().startBtn);
    tap(*offer().lookBtn);
    watchAdvert(true);
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(player().spirit, 0) << "the advert's point pays for the battle";
    EXPECT_TRUE(battleBegan());
}

TEST_F(StaminaOfferTest, CloseLeavesEverythingAsItWas) {
    playDownTo(0);
    // Well above the price, so an unchanged balance shows that closing buys nothing, not that the
    // player could not pay.
    give(5000);
    tap(*battle().startBtn);
    tap(*offer().mCloseButton);
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(player().money, 5000);
    EXPECT_EQ(player().spirit, 0);
    runtime->stepSeconds(1.0f);
    EXPECT_TRUE(views().IsOpened(game::ViewNames::HomeViewModel));
}

} // namespace
