#include "../home/HomeFixture.h"

#include "game/autopilot/HomePilot.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/UIManager.h"
#include <ostream>

namespace {

using Result = game::HomePilot::Result;

// A fresh game (no coins) first fetches the free coins for its first upgrade in the shop, two
// adverts of five seconds, so the pilot is given a minute of game time.
constexpr int kPilotFrames = 60 * 60;

// Runs the pilot frame by frame until it presses start or `frames` pass.
Result fly(engine::Runtime& rt, game::HomePilot& pilot, int frames) {
    Result r = Result::NotHome;
    for (int i = 0; i < frames; ++i) {
        r = pilot.Act(rt.input());
        rt.step();
        if (r == Result::Started || r == Result::NoStamina || r == Result::Stuck) {
            break;
        }
    }
    return r;
}

struct PilotCase {
    int highestLevel;
    int page;    // where the home screen is when the pilot looks
    int chapter; // what it should choose
    friend void PrintTo(const PilotCase& c, std::ostream* os) {
        *os << "highest level " << c.highestLevel << ", page " << c.page << ", chapter " << c.chapter;
    }
};

class HomePilotTest : public ::testing::TestWithParam<PilotCase>, public HomeFixture {
protected:
    HomePilotTest() : HomeFixture(GetParam().highestLevel) {}
};

TEST_P(HomePilotTest, GoesToTheHighestOpenChapterAndPressesStart) {
    home().TabBarBlock(GetParam().page);
    carousel().SetIndex(0);
    game::HomePilot pilot;
    ASSERT_EQ(fly(*runtime, pilot, kPilotFrames), Result::Started) << pilot.lastAction();
    EXPECT_EQ(pilot.chosenChapter(), GetParam().chapter);
    EXPECT_EQ(home().currentID, 2);
    EXPECT_EQ(carousel().currentIndex, GetParam().chapter);
    for (int i = 0; i < 4; ++i) { // the press lands on the following frames
        pilot.Act(runtime->input());
        runtime->step();
    }
    EXPECT_EQ(game::PlayerModel::self->spirit, 3) << "start was pressed through the screen";
}

INSTANTIATE_TEST_SUITE_P(Progress, HomePilotTest,
                         ::testing::Values(PilotCase{0, 2, 0}, PilotCase{10, 4, 2}, PilotCase{25, 0, 4}),
                         [](const ::testing::TestParamInfo<PilotCase>& info) {
                             return "HighestLevel" + std::to_string(info.param.highestLevel);
                         });

// A person out of stamina, with the stamina offer in front of them.
class HomePilotStaminaTest : public ::testing::Test, public HomeFixture {
protected:
    void playDownTo(int left) {
        while (game::PlayerModel::self->spirit > left) {
            start.hub->Post<game::LocalMessageType::CC_Spirit_CHNAGE>();
        }
    }
    // Runs the pilot until the battle has taken the screen or `frames` pass.
    bool flyIntoBattle(game::HomePilot& pilot, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (!views().IsOpened(game::ViewNames::HomeViewModel)) {
                return true;
            }
            pilot.Act(runtime->input());
            runtime->step();
        }
        return false;
    }
};

TEST_F(HomePilotStaminaTest, WithNothingToTopUpWithItClosesTheOfferAndStops) {
    playDownTo(0);
    game::PlayerModel::self->AddMoney(1149, 0, game::MoneyEnum::FinishGame); // one coin short of sparing 1000
    game::HomePilot pilot;
    pilot.offers().watchAdverts = false;
    pilot.spending().enabled = false; // the coins are there for the refill
    EXPECT_EQ(fly(*runtime, pilot, 600), Result::NoStamina) << pilot.lastAction();
    EXPECT_FALSE(views().IsOpened(game::ViewNames::BuyTiliViewModule));
    EXPECT_EQ(game::PlayerModel::self->money, 1149);
    EXPECT_EQ(game::PlayerModel::self->spirit, 0);
    EXPECT_EQ(pilot.offers().refillsBought(), 0);
}

TEST_F(HomePilotStaminaTest, BuysAFullBarWithAThousandToSpareBeyondTheNextUpgradeAndPlaysOn) {
    playDownTo(0);
    game::PlayerModel::self->AddMoney(1150, 0, game::MoneyEnum::FinishGame);
    game::HomePilot pilot;
    pilot.offers().watchAdverts = false;
    pilot.spending().enabled = false; // the coins are there for the refill
    EXPECT_EQ(fly(*runtime, pilot, 600), Result::Started) << pilot.lastAction();
    EXPECT_TRUE(flyIntoBattle(pilot, 300));
    EXPECT_EQ(game::PlayerModel::self->money, 150) << "the next upgrade's price is left";
    EXPECT_EQ(game::PlayerModel::self->spirit, 3);
    EXPECT_EQ(pilot.offers().refillsBought(), 1);
}

TEST_F(HomePilotStaminaTest, WatchesTheStaminaAdvertOnceAVisit) {
    playDownTo(0);
    game::HomePilot pilot;
    pilot.shop().watchAdverts = false; // no errand in the coin shop first
    EXPECT_EQ(fly(*runtime, pilot, 600), Result::Started) << pilot.lastAction();
    EXPECT_TRUE(flyIntoBattle(pilot, 900)) << "the advert is watched to its end and the battle begins";
    EXPECT_EQ(game::PlayerModel::self->spirit, 0) << "the advert's point paid for the battle";
    EXPECT_EQ(pilot.offers().staminaAdverts(), 1);

    // Home again later in the same visit, with nothing left: this time the offer is closed.
    game::UIManager::OpenView(game::ViewNames::HomeViewModel, true);
    runtime->stepSeconds(1.5f);
    EXPECT_EQ(fly(*runtime, pilot, 600), Result::NoStamina) << pilot.lastAction();
    EXPECT_EQ(pilot.offers().staminaAdverts(), 1);
}

TEST_F(HomePilotStaminaTest, ClaimsTheTimedRewardWhenTheClockShowsItsRedDot) {
    clock->advance(std::chrono::hours(6));
    runtime->stepSeconds(1.5f);
    ASSERT_TRUE(battle().redPoint->activeSelf());
    game::HomePilot pilot;
    pilot.shop().watchAdverts = false; // no errand in the coin shop first
    EXPECT_EQ(fly(*runtime, pilot, 900), Result::Started) << pilot.lastAction();
    EXPECT_EQ(game::PlayerModel::self->money, 300) << "six hours at 25 coins, doubled for the advert";
    EXPECT_FALSE(battle().redPoint->activeSelf());
}

} // namespace
