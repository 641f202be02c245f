/*
 * Runs the stamina refill against an injected clock: a spent point is queued and comes back after
 * 30 minutes, up to a full bar of 4. The state under test is the saved queue (spiritcount), the
 * moment the next point is due (overtime) and the player's own spirit. Moving the clock changes
 * nothing until the once-a-second tick or a restart compares it with the due time, so the tests
 * advance first and step the game afterwards.
 */
#include "HomeFixture.h"

#include "game/data/PlayerModel.h"
#include "game/data/PlayerPrefabData.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/NotificationCenter.h"
#include "game/screens/home/HomeHeadView.h"
#include "game/screens/stamina/BuyTiliViewModule.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;
using game::LocalMessageType;
using game::PlayerDataKey;
using game::PlayerDataModule;

// Inherits the fixture's constructors so that a derived test can pass in a function that prepares
// the save.
class StaminaTest : public ::testing::Test, public HomeFixture {
protected:
    using HomeFixture::HomeFixture;
    game::SpiritView& spirit() { return *home().mHomeHeadView->mSpiritView; }
    void spend() { start.hub->Post<LocalMessageType::CC_Spirit_CHNAGE>(); }
    // The wall clock moves on and the display's clock ticks once.
    void later(std::chrono::seconds s) {
        // The simulated frames do not move this clock, so the two lines are independent: the first
        // sets how much time has gone by, the second lets a tick notice it.
        clock->advance(s);
        runtime->stepSeconds(1.05f);
    }
    // Looks at whether the object is active, since its text can still hold an old time while
    // hidden.
    bool countDownShown() { return spirit().timeCoutDown->gameObject().activeSelf(); }
    int queued() { return PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1); }
};

TEST_F(StaminaTest, ASpentPointComesBackAfterThirtyMinutes) {
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    spend();
    later(1s);
    EXPECT_EQ(spirit().text->text(), "3/4");
    EXPECT_TRUE(countDownShown());
    EXPECT_EQ(spirit().timeCoutDown->text(), "29:59");
    // Together with the first second this makes 1800 s, exactly the 30 minutes.
    later(1799s);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 0);
}

// The clock keeps the saved queue and due time in memory between ticks; whatever another part of
// the game saves in between is what the next tick shows.
TEST_F(StaminaTest, TheClockShowsAQueueAndADueTimeSavedElsewhereAtItsNextTick) {
    spend();
    later(1s);
    ASSERT_TRUE(countDownShown());
    // Written straight into the save, past the stamina code, to show that the tick does not rely
    // on its remembered copy.
    PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 0);
    later(1s);
    EXPECT_FALSE(countDownShown()) << "an emptied queue hides the count-down";

    PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 1);
    const game::DateTime due = game::DateTimeTool::NowTime() + std::chrono::seconds(600);
    PlayerDataModule::SetString(PlayerDataKey::overtime, due.TicksText());
    // The due time is 600 s ahead and one second passes, which leaves 599 s, shown as 09:59.
    later(1s);
    EXPECT_TRUE(countDownShown());
    EXPECT_EQ(spirit().timeCoutDown->text(), "09:59");
}

TEST_F(StaminaTest, TwoBattlesQueueTwoPointsBehindOneDueTime) {
    spend();
    later(60s);
    spend(); // a second spend does not move the due time
    // 60 s and 1740 s make 1800 s from the first spend. Had the second spend moved the due time,
    // no point would be back yet.
    later(1740s);
    EXPECT_EQ(spirit().text->text(), "3/4");
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 1);
    // The second point starts a whole new interval when the first is credited, so it does not come
    // along with it.
    EXPECT_NEAR(spirit().TimeSpanForDateTime(), 1800.0, 1.5);
    later(1800s);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
}

// Closed for 65 minutes with two points queued and the first due 30 minutes after closing.
class StaminaOfflineTest : public StaminaTest {
protected:
    StaminaOfflineTest()
        : StaminaTest(0, [] {
              // Lowers the stamina directly instead of spending it, so the queue and due time are
              // the ones written below.
              game::PlayerModel::self->AddSpirit(-2);
              PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 2);
              // 65 minutes closed less the 30 still to wait puts the first point 35 minutes in the
              // past, and the second, one interval later, 5 minutes in the past.
              const game::DateTime due = game::DateTimeTool::NowTime() + std::chrono::seconds(-35 * 60);
              PlayerDataModule::SetString(PlayerDataKey::overtime, due.TicksText());
          }) {}
};

// Both queued points are overdue, so the start itself credits 2 + 2 = 4 without waiting for a tick
// of the display.
TEST_F(StaminaOfflineTest, PointsDueWhileClosedAreCreditedAtTheNextStart) {
    EXPECT_EQ(game::PlayerModel::self->spirit, 4);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::spiritcount, -1), 0);
}

// The same 65 minutes as above, but with the queue and due time written by the game's own spending
// and read back by a real restart.
TEST_F(StaminaTest, TwoBattlesThenClosedForSixtyFiveMinutesComeBackAtTheNextStart) {
    spend();
    spend();
    EXPECT_EQ(spirit().text->text(), "2/4");
    restart(65min); // the first point was due 30 minutes after closing, the second an interval later
    EXPECT_EQ(game::PlayerModel::self->spirit, 4);
    EXPECT_EQ(spirit().text->text(), "4/4");
    EXPECT_FALSE(countDownShown());
    EXPECT_EQ(queued(), 0);
}

TEST_F(StaminaTest, APointDueDuringABattleComesBackWhileItIsFought) {
    tap(*battle().startBtn);
    runtime->stepSeconds(1.0f); // the cover, then the battle takes the screen
    ASSERT_FALSE(views().IsOpened(game::ViewNames::HomeViewModel));
    EXPECT_EQ(game::PlayerModel::self->spirit, 3);
    // The home screen and its stamina display are closed, so the refill cannot depend on them.
    later(1800s);
    EXPECT_EQ(game::PlayerModel::self->spirit, 4);
    EXPECT_EQ(queued(), 0);
}

// The saved due time now lies three days and 30 minutes ahead. It must be pulled back to one
// interval from the new time.
TEST_F(StaminaTest, AClockSetBackKeepsTheNextPointAtMostOneIntervalAway) {
    spend();
    clock->advance(-72h);
    // Steps without advancing, so the count-down shows the corrected full interval.
    runtime->stepSeconds(1.05f);
    EXPECT_EQ(spirit().timeCoutDown->text(), "30:00") << "not three days";
    EXPECT_LE(spirit().TimeSpanForDateTime(), 1800.0);
    EXPECT_EQ(spirit().text->text(), "3/4") << "nothing is granted for turning the clock";
    later(1800s);
    EXPECT_EQ(spirit().text->text(), "4/4");
}

// 72 hours hold 144 intervals, but three points are queued and three come back.
TEST_F(StaminaTest, AClockSetForwardFillsTheBarAndNoFurther) {
    spend();
    spend();
    spend();
    later(72h);
    EXPECT_EQ(game::PlayerModel::self->spirit, 4);
    EXPECT_EQ(queued(), 0);
    EXPECT_FALSE(countDownShown());
    // With the queue empty, another long jump has nothing left to credit.
    later(72h);
    EXPECT_EQ(game::PlayerModel::self->spirit, 4);
}

TEST_F(StaminaTest, ALostQueueIsRebuiltFromTheMissingPointsAtTheNextStart) {
    spend();
    spend();
    // The queue's entry failed its check and reads as empty.
    PlayerDataModule::SetInt(PlayerDataKey::spiritcount, 0);
    restart(1min);
    // The full 4 less the 2 points the player has gives a queue of 2, whatever the save said.
    EXPECT_EQ(queued(), 2);
    EXPECT_TRUE(countDownShown());
    // Two intervals of 30 minutes, enough for both rebuilt points.
    later(60min);
    EXPECT_EQ(spirit().text->text(), "4/4");
}

TEST_F(StaminaTest, TheDisplayButtonOffersStaminaOnlyWhenTheBarIsNotFull) {
    tap(*spirit().mButton);
    EXPECT_FALSE(views().IsOpened(game::ViewNames::BuyTiliViewModule));
    auto* alert = views().GetViewModule<game::AlertViewModule>(game::ViewNames::AlertViewModule);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::AlertViewModule));
    EXPECT_EQ(alert->mLevelText->text(), "Full Energy!");

    // One point below full is enough to turn the alert into the offer.
    spend();
    runtime->stepSeconds(2.0f); // the alert floats away
    tap(*spirit().mButton);
    ASSERT_TRUE(views().IsOpened(game::ViewNames::BuyTiliViewModule));
    // Opened from the display and not from the start button, so a refill must not lead into a
    // battle.
    EXPECT_FALSE(
        views().GetViewModule<game::BuyTiliViewModule>(game::ViewNames::BuyTiliViewModule)->enterGame);
}

} // namespace
