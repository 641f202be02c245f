/*
 * A ResultsPilot is let loose on the screens that follow a death in a real battle, and its presses
 * are compared with the expected list. On every turn fly asks the pilot for a step, then presses
 * its target, lets a frame pass or stops. With adverts the pilot revives once, so the test has to
 * kill the player a second time to reach the results; offline the first death leads straight
 * through to home.
 */
#include "ResultsFixture.h"

#include "game/autopilot/ResultsPilot.h"
#include <ostream>

namespace {

using namespace results_testing;
using game::ResultsPilot;

// One run of the pilot. The 20 coins of the battle are paid as 40 when the pilot doubles them with
// an advert and as 20 when it is offline.
struct PilotCase {
    const char* name;
    bool online;
    bool firstResults;
    std::vector<std::string> presses; // what the pilot pressed, in order
    int coinsPaid;
    friend void PrintTo(const PilotCase& c, std::ostream* os) { *os << c.name; }
};

class ResultsPilotTest : public ResultsScenario, public ::testing::WithParamInterface<PilotCase> {
protected:
    // Lets the pilot answer the screens, pressing what it chooses with a finger, until it hands
    // back to the battle or reaches home.
    ResultsPilot::State fly(float seconds) {
        // Gives up after a fixed number of turns, 1200 for 20 s, so a pilot that is stuck cannot
        // hang the test.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const bool ended = game::GameManger::outcome == game::BattleOutcome::Won ||
                               game::GameManger::outcome == game::BattleOutcome::Lost;
            // Asked anew on every turn, because a revival or a press can change the outcome
            // between two steps.
            const ResultsPilot::Step step = pilot.Next(ended);
            if (step.state == ResultsPilot::State::Press) {
                presses.push_back(step.what);
                tap(step.target->getComponent<engine::Button>());
            } else if (step.state == ResultsPilot::State::Home ||
                       (step.state == ResultsPilot::State::None && !player->isDeath)) {
                // None ends the flight only when the player is alive, that is, after a revival.
                // With the player still dead it is just a gap between screens, and a frame is
                // stepped instead.
                return step.state;
            } else {
                runtime->step();
            }
        }
        // Neither home nor a running battle was reached in time; the check for Home in the test
        // then fails.
        return ResultsPilot::State::Waiting;
    }
    ResultsPilot pilot;
    std::vector<std::string> presses;
};

TEST_P(ResultsPilotTest, AnswersTheRevivalAndTheResultsLikeAPersonAndLandsHome) {
    const PilotCase& c = GetParam();
    if (!c.online) {
        runtime->device().setReachability(engine::Reachability::NotReachable);
    }
    game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, c.firstResults ? 0 : 1);
    enter(2);
    player->currentMoney = 20;
    player->DeathSelf();
    ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::SituResultView); }, 1.0f));
    ResultsPilot::State end = fly(20.0f);
    if (end == ResultsPilot::State::None) { // revived: the battle goes on until the next fall
        // Lets the short spell without damage after the revival run out before the next fall.
        runtime->stepSeconds(2.0f);
        player->DeathSelf();
        end = fly(20.0f);
    }
    EXPECT_EQ(end, ResultsPilot::State::Home);
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(game::PlayerModel::self->money, c.coinsPaid);
    EXPECT_EQ(pilot.Next(false).state, ResultsPilot::State::None)
        << "a new battle is the battle pilot's again";
}

// The presses of the first case span both deaths, two for the revival and two for the doubled
// pay-out. Offline, the rating prompt has to be answered before the coins can be collected.
INSTANTIATE_TEST_SUITE_P(ByAdverts, ResultsPilotTest,
                         ::testing::Values(PilotCase{"AdvertsReady",
                                                     true,
                                                     false,
                                                     {"watch the advert to revive", "close the advert",
                                                      "double the coins with an advert", "close the advert"},
                                                     40},
                                           PilotCase{"OfflineFirstResults",
                                                     false,
                                                     true,
                                                     {"give up the revival", "not now on the rating prompt",
                                                      "collect the coins"},
                                                     20}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
