#include "../home/HomeFixture.h"

#include "game/autopilot/HomePilot.h"
#include "game/data/PlayerModel.h"
#include <ostream>

namespace {

using Result = game::HomePilot::Result;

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
    ASSERT_EQ(fly(*runtime, pilot, 600), Result::Started) << pilot.lastAction();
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

class HomePilotStaminaTest : public ::testing::Test, public HomeFixture {};

TEST_F(HomePilotStaminaTest, ReportsAnEmptyStaminaBarInsteadOfPressingStart) {
    game::PlayerModel::self->AddSpirit(-4);
    game::HomePilot pilot;
    EXPECT_EQ(fly(*runtime, pilot, 600), Result::NoStamina);
    EXPECT_FALSE(views().IsOpened(game::ViewNames::AlertViewModule)) << "start was not pressed";
}

} // namespace
