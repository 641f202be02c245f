/*
 * Checks the coins that build up by the hour, open or closed, and the screen that pays them out.
 * Two saved moments drive it: timeward_starttime, from which the hours are counted, and
 * timeward_lingqu_time, the last claim, after which a full hour must pass. Whole hours are paid at
 * 25 coins each to begin with, at most ten of them, and a double advert pays twice that. The tests
 * move an injected clock, let the model tick once, and then claim through the screen.
 */
#include "HomeFixture.h"

#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerPrefabData.h"
#include "game/data/TimeWardDataModel.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/UIManager.h"
#include "game/screens/timereward/TimerewardViewModule.h"
#include "sdk/SdkMode.h"

#include <chrono>

namespace {

using namespace std::chrono_literals;
using game::PlayerDataKey;
using game::PlayerDataModule;

// A fresh game started at 10:00 on an injected clock: the first start switched the timed reward on.
class TimedRewardTest : public ::testing::Test, public HomeFixture {
protected:
    // Asks the manager at each call, so the tests can go on using it after a restart.
    game::TimeWardDataModel& model() {
        return *game::Singleton<game::DataModuleManager>::GetSingleton()
                    .GetDataModule<game::TimeWardDataModel>(game::DataNames::TimeWardDataModel);
    }
    game::TimerewardViewModule& screen() {
        return *views().GetViewModule<game::TimerewardViewModule>(game::ViewNames::TimerewardViewModule);
    }
    // The wall clock moves on and the model ticks once.
    void later(std::chrono::system_clock::duration d) {
        clock->advance(d);
        runtime->stepSeconds(1.05f);
    }
    // A failed ASSERT here leaves just this helper and not the calling test, which then goes on
    // with the screen closed.
    void openWithTheClockButton() {
        tap(*battle().timeWardRewardBtn);
        ASSERT_TRUE(views().IsOpened(game::ViewNames::TimerewardViewModule));
    }
    // A button that is missing counts as not shown.
    bool shown(const engine::Button* b) { return b && b->gameObject().activeSelf(); }
    bool clickable(const engine::Button* b) { return shown(b) && b->interactable(); }
    int money() { return game::PlayerModel::self->money; }
    // Gives an empty string when there is no alert to read, so a comparison fails instead of
    // crashing.
    std::string alertText() {
        auto* alert = views().GetViewModule<game::AlertViewModule>(game::ViewNames::AlertViewModule);
        return alert && alert->mLevelText ? alert->mLevelText->text() : "";
    }
    // Claims what is on show with "Get" and tells what was paid.
    int claimWithGet() {
        // Returns the difference in coins, so a test can claim several times without adding up a
        // total.
        const int before = money();
        EXPECT_TRUE(clickable(screen().getBtn));
        tap(*screen().getBtn);
        return money() - before;
    }
};

// Adverts switched off: "Get" is the only way to claim.
class TimedRewardNoAdvertTest : public TimedRewardTest {
protected:
    // The mode is set outside the fixture object and outlives it. The destructor puts it back even
    // after a failed test, or later tests would run without adverts.
    TimedRewardNoAdvertTest() { sdk::SetSdkMode(sdk::SdkMode::None); }
    ~TimedRewardNoAdvertTest() override { sdk::SetSdkMode(sdk::SdkMode::Simulated); }
};

TEST_F(TimedRewardTest, FirstLaunchStartsTheAccrualAndTheScreenCountsDownTheFirstHour) {
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::Player_LiXianOpen, 0), 1);
    // The injected clock stands still until a test moves it, so both saved moments can be compared
    // with now to the exact tick.
    const std::string now = game::DateTimeTool::NowTime().TicksText();
    EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::timeward_starttime, "0"), now);
    EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::timeward_lingqu_time, "0"), now);

    openWithTheClockButton();
    EXPECT_EQ(screen().timeText->text(), "59:59");
    EXPECT_TRUE(shown(screen().getBtn));
    // Before the hour is up "Get" stays visible but cannot be pressed, and the two advert choices
    // are hidden.
    EXPECT_FALSE(screen().getBtn->interactable());
    EXPECT_FALSE(shown(screen().doubleBtn));
    EXPECT_FALSE(shown(screen().noBtn));
    EXPECT_EQ(screen().lingquMoney->text(), "+0");
    EXPECT_EQ(screen().Money_Time->text(), "25/h");
    EXPECT_EQ(screen().levelText->text(), "LV.0");

    // The count-down runs on while the screen is open.
    later(10min);
    EXPECT_EQ(screen().timeText->text(), "50:00");
}

TEST_F(TimedRewardNoAdvertTest, OneHourPaysTwentyFiveWithGet) {
    later(1h);
    EXPECT_TRUE(model().canTake);
    openWithTheClockButton();
    EXPECT_EQ(screen().timeText->text(), "Get");
    EXPECT_FALSE(shown(screen().doubleBtn)) << "no advert is ready";
    EXPECT_EQ(claimWithGet(), 25);
    EXPECT_EQ(alertText(), "Add 25 Coins!");
    EXPECT_FALSE(views().IsOpened(game::ViewNames::TimerewardViewModule));
    EXPECT_FALSE(model().canTake);
    // The coins must be in the save as well, not just in the running player.
    EXPECT_EQ(PlayerDataModule::GetInt(game::PlayerModelKey(game::PlayerPrefabData::money), -1), 25);
    EXPECT_EQ(advertReports(),
              (std::vector<std::string>{"scenes=2&action=2&source=0", "scenes=2&action=5&source=0"}))
        << "the screen's offer with no advert ready, then the single claim";
}

TEST_F(TimedRewardTest, OneHourPaysFiftyForTheDoubleAdvertAndNothingForOneLeftEarly) {
    later(1h);
    openWithTheClockButton();
    // With an advert ready the screen swaps its buttons: doubleBtn pays twice, noBtn pays once,
    // and "Get" is hidden.
    ASSERT_TRUE(clickable(screen().doubleBtn));
    EXPECT_FALSE(shown(screen().getBtn)) << "the advert takes the place of Get";
    EXPECT_TRUE(clickable(screen().noBtn)) << "the single reward stays on offer beside it";

    tap(*screen().doubleBtn);
    watchAdvert(false);
    EXPECT_EQ(money(), 0) << "an advert left early pays nothing";
    EXPECT_TRUE(views().IsOpened(game::ViewNames::TimerewardViewModule));

    runtime->stepSeconds(2.1f); // the next advert loads, and the screen's next second offers it again
    ASSERT_TRUE(clickable(screen().doubleBtn));
    tap(*screen().doubleBtn);
    watchAdvert(true);
    // Two times the 25 coins of one hour. The advert left early did not use up the reward.
    EXPECT_EQ(money(), 50);
    EXPECT_EQ(alertText(), "Add 50 Coins!");
    EXPECT_FALSE(views().IsOpened(game::ViewNames::TimerewardViewModule));
}

TEST_F(TimedRewardNoAdvertTest, TwoAndAHalfHoursPayTwoAndCarryTheHalfHour) {
    later(150min);
    openWithTheClockButton();
    // Of 2.5 hours the two whole ones are paid: 2 * 25 = 50.
    EXPECT_EQ(claimWithGet(), 50);
    EXPECT_NEAR(model().TimeSpanReward(), 0.5, 1e-3) << "the half hour carries over";
    // Half an hour already counts, but the next reward waits a full hour after this claim.
    later(59min);
    // 0.5 + 59/60 hours have built up, about 1.48. That is a whole hour to pay, but the claim was
    // just 59 minutes ago.
    EXPECT_FALSE(model().canTake);
    openWithTheClockButton();
    EXPECT_FALSE(screen().getBtn->interactable());
    EXPECT_FALSE(shown(screen().noBtn)) << "nothing is paid before the hour is up";
    // The amount already shows the whole hour although it cannot be claimed yet.
    EXPECT_EQ(screen().lingquMoney->text(), "+25");
    later(1min);
    EXPECT_TRUE(model().canTake);
    EXPECT_EQ(screen().timeText->text(), "Get") << "the open screen switches when the hour is up";
    // 1.5 hours have built up by now and one is paid.
    EXPECT_EQ(claimWithGet(), 25);
}

TEST_F(TimedRewardNoAdvertTest, FifteenHoursPayTenAndTheRestIsLost) {
    // Five hours above the cap of ten, so 10 * 25 = 250 is the most on offer.
    later(15h);
    openWithTheClockButton();
    EXPECT_EQ(screen().lingquMoney->text(), "+250");
    EXPECT_EQ(claimWithGet(), 250);
    // Unlike the half hour above, time beyond the cap does not carry over: the count begins again
    // at 0.
    EXPECT_NEAR(model().TimeSpanReward(), 0.0, 1e-3);
    later(1h);
    EXPECT_EQ(model().Reward(), 25);
}

TEST_F(TimedRewardNoAdvertTest, AClockSetBackNeitherHidesTheRewardForDaysNorPaysForIt) {
    later(3h);
    openWithTheClockButton();
    // The claim leaves no remainder, and its saved moment will lie two days ahead once the clock
    // is set back.
    EXPECT_EQ(claimWithGet(), 75);
    clock->advance(-48h); // the device clock is set back two days
    // The tick notices that the saved moments lie in the future and moves them to the present.
    runtime->stepSeconds(1.05f);
    EXPECT_FALSE(model().canTake);
    EXPECT_EQ(model().Reward(), 0);
    EXPECT_NEAR(model().TimeSpanForDateTime(), 1.0, 1.1) << "the claim moment is brought back to now";
    openWithTheClockButton();
    EXPECT_EQ(screen().timeText->text(), "59:59") << "an hour away, not two days";
    // Closed without a claim, so the next hour is counted from the corrected moment alone.
    tap(*screen().mCloseButton);
    later(1h);
    EXPECT_TRUE(model().canTake);
    EXPECT_EQ(model().Reward(), 25) << "only the hour since the clock went back counts";
}

// One row: hours waited at a skill level, and whether the reward reaches the 150 coins that light
// the dot.
struct RedDotCase {
    int skillLevel; // of the "Time Reward" skill
    int hours;
    bool dot;
};

// Adds the parameter through WithParamInterface, because TimedRewardTest already is a gtest test
// and TestWithParam would bring in a second Test base.
class TimedRewardRedDotTest : public TimedRewardTest, public ::testing::WithParamInterface<RedDotCase> {};

TEST_P(TimedRewardRedDotTest, TheClockButtonShowsTheDotForRewardsOfAHundredFiftyOrMore) {
    const RedDotCase c = GetParam();
    // Each round raises the hourly rate by one level; level 0 leaves the starting 25.
    for (int i = 0; i < c.skillLevel; ++i) {
        game::PlayerModel::self->ADDPlayerSkill(game::PlayerPrefabData::lixianGold, 1);
    }
    later(std::chrono::hours(c.hours));
    // Claimable in each row, so a missing dot means too few coins and not too little time.
    EXPECT_TRUE(model().canTake);
    EXPECT_EQ(battle().redPoint->activeSelf(), c.dot)
        << c.hours << " h at " << game::PlayerModel::self->lixianGold << " coins an hour";

    // The home screen offers the reward on opening by the same measure (an advert is ready).
    game::UIManager::CloseView(game::ViewNames::HomeViewModel);
    // Opening the home screen anew makes it decide again whether to bring up the reward, which
    // must agree with the dot.
    game::UIManager::OpenView(game::ViewNames::HomeViewModel, true);
    EXPECT_EQ(views().IsOpened(game::ViewNames::TimerewardViewModule), c.dot);
    if (c.dot) {
        // With an advert ready "Get" is hidden, so the single claim goes through this button.
        tap(*screen().noBtn);
        EXPECT_FALSE(battle().redPoint->activeSelf()) << "a claim takes the dot away";
    }
}

// Tries both sides of the limit for each level. Without the skill 5 hours give 125 and 6 give 150,
// so reaching exactly 150 counts; one level up, three hours are enough.
INSTANTIATE_TEST_SUITE_P(Thresholds, TimedRewardRedDotTest,
                         ::testing::Values(RedDotCase{0, 5, false}, RedDotCase{0, 6, true},
                                           RedDotCase{1, 2, false}, RedDotCase{1, 3, true}),
                         [](const ::testing::TestParamInfo<RedDotCase>& info) {
                             // Builds names such as Skill0After5Hours, which differ for each pair
                             // of values.
                             return "Skill" + std::to_string(info.param.skillLevel) + "After" +
                                    std::to_string(info.param.hours) + "Hours";
                         });

TEST_F(TimedRewardTest, ASaveSwitchedOnBeforeTheRewardExistedStartsAccruingAtTheNextStart) {
    // What a game that switched the reward on with nothing listening left behind: the switch, and
    // neither moment ever written.
    PlayerDataModule::SetString(PlayerDataKey::timeward_starttime, "0");
    // "0" is also the default used when reading these entries, so it stands for a moment that was
    // never set.
    PlayerDataModule::SetString(PlayerDataKey::timeward_lingqu_time, "0");
    restart(5h);
    // The start writes the present moment in place of the "0".
    EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::timeward_starttime, "0"),
              game::DateTimeTool::NowTime().TicksText());
    EXPECT_FALSE(model().canTake) << "the accrual starts now, not at year one";
    later(1h);
    EXPECT_TRUE(model().canTake);
    // One hour's pay, so the five hours spent closed before the moments were set do not count.
    EXPECT_EQ(model().Reward(), 25);
}

TEST_F(TimedRewardTest, TheRewardAccruesWhileTheGameIsClosed) {
    restart(7h);
    // No step has run since the restart, so the flag comes from loading the save.
    EXPECT_TRUE(model().canTake) << "known at start-up, before the first tick";
    // Seven whole hours at 25 coins, counted from the moment saved at the first start.
    EXPECT_EQ(model().Reward(), 175);
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::Player_LiXianOpen, 0), 1);
}

} // namespace
