/*
 * Tests the revive offer that opens when the player falls: its count-down, its give-up button, its
 * advert button and the number of revivals in a battle. Each test lets the player die, steps the
 * runtime while the battle's time scale is 0, and then checks which view is open and whether the
 * player is alive. An advert's outcome reaches the offer as a message, so some tests dispatch that
 * message directly to try rewards that come from another screen or too late. The analytics reports
 * are compared as exact strings, in the order they were sent.
 */
#include "ResultsFixture.h"

#include "engine/app/Runtime.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"

#include <fmt/format.h>
#include <ostream>

namespace {

using namespace results_testing;
using game::AdsScenes;

class ReviveOfferTest : public ResultsTest {
protected:
    game::SituResultDataModel& model() {
        return *game::Singleton<game::DataModuleManager>::GetSingleton()
                    .GetDataModule<game::SituResultDataModel>(game::DataNames::SituResultDataModel);
    }
    // The player falls and the offer opens 0.4 s later with the battle paused.
    void die() {
        // A failed ASSERT here leaves only die(), not the test that called it, so the caller would
        // carry on without an open offer.
        player->DeathSelf();
        ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::SituResultView); }, 1.0f));
    }
    // The player is back in the fight (the revive path), the offer gone.
    void expectRevived() {
        EXPECT_FALSE(opened(ViewNames::SituResultView));
        EXPECT_FALSE(player->isDeath);
        EXPECT_TRUE(player->gameObject().activeSelf());
        EXPECT_FALSE(manager->pause);
        EXPECT_EQ(runtime->scene().time().timeScale(), 1.0f);
        EXPECT_TRUE(manager->isStartGame);
        // Guards the two checks below, as back() on an empty list is undefined.
        ASSERT_FALSE(posted.empty());
        EXPECT_TRUE(posted.back().Is(LocalMessageType::CC_SHOW_HEALTH));
        EXPECT_TRUE(posted.back().show);
    }
};

TEST_F(ReviveOfferTest, CountDownShowsFourAndThreeThenTenthsAndGivesUpAfterMinusPointOne) {
    level->LevelID = 3;
    die();
    game::SituResultView& v = offer();
    EXPECT_EQ(runtime->scene().time().timeScale(), 0.0f) << "the battle waits while the offer is open";
    EXPECT_EQ(v.time->text(), "5");
    EXPECT_EQ(v.count->text(), "Remaining : 1");
    EXPECT_FALSE(v.leftBtn->gameObject().activeSelf());
    EXPECT_TRUE(v.rightBtn->interactable()) << "an advert is ready";

    // A text is added only when it differs from the last one, so the list holds the order of the
    // texts and not how long each stayed.
    std::vector<std::string> shown{v.time->text()};
    // Unscaled time is needed because the scaled clock stands still while the offer is open.
    double opensAt = runtime->scene().time().unscaledTime();
    double leftShownAt = -1;
    // The limit of 480 steps keeps a stuck count-down from looping forever. The text is read after
    // each step and before the loop condition, so the last text, set on the step that opens the
    // results, is still caught.
    for (int i = 0; i < 8 * 60 && !opened(ViewNames::ResultViewModule); ++i) {
        runtime->step();
        if (v.time->text() != shown.back()) {
            shown.push_back(v.time->text());
        }
        if (leftShownAt < 0 && v.leftBtn->gameObject().activeSelf()) {
            leftShownAt = runtime->scene().time().unscaledTime() - opensAt;
        }
    }
    std::vector<std::string> expected{"5", "4", "3"};
    // Whole tenths avoid rounding trouble: 29 becomes "2.9", 5 becomes "0.5" and 0 becomes "0.0".
    // With 5, 4, 3 and the final -0.1 that makes 34 texts.
    for (int tenth = 29; tenth >= 0; --tenth) {
        expected.push_back(fmt::format("{}.{}", tenth / 10, tenth % 10));
    }
    expected.push_back("-0.1");
    EXPECT_EQ(shown, expected);
    // Two whole seconds bring the text from 5 to 3, then 31 tenths bring it to -0.1: 2 + 3.1 = 5.1
    // s.
    EXPECT_NEAR(runtime->scene().time().unscaledTime() - opensAt, 5.1, 0.05)
        << "the give-up fires on the 31st tenth";
    EXPECT_NEAR(leftShownAt, 2.0, 0.05) << "the give-up button shows after 2 s";

    EXPECT_FALSE(opened(ViewNames::SituResultView));
    ASSERT_TRUE(opened(ViewNames::ResultViewModule));
    EXPECT_EQ(results().tatle->text(), "FAILD!");
    EXPECT_EQ(reports("voltarro_ads"),
              (std::vector<std::string>{"scenes=5&action=1&source=0", "scenes=5&action=5&source=0",
                                        "scenes=3&action=1&source=0"}));
    EXPECT_EQ(reports("voltarro_page"), (std::vector<std::string>{"scenes=5&action=3", "scenes=4&action=3"}));
}

TEST_F(ReviveOfferTest, GivingUpByTheButtonEndsTheBattleOnTheLostResultsAtOnce) {
    die();
    // 2.5 s is past the 2 s after which the give-up button shows, and into the tenths, where a
    // running count-down would change its text quickly.
    runtime->stepSeconds(2.5f);
    game::SituResultView& v = offer();
    const std::string frozen = v.time->text();
    tap(v.leftBtn);
    EXPECT_FALSE(opened(ViewNames::SituResultView));
    ASSERT_TRUE(opened(ViewNames::ResultViewModule));
    EXPECT_EQ(results().tatle->text(), "FAILD!");
    // 2.5 s + 3.0 s goes beyond the 5.1 s of a full count-down, so one that was still running
    // would have reached its end by now.
    runtime->stepSeconds(3.0f);
    EXPECT_EQ(v.time->text(), frozen) << "the count-down stopped with the offer";
    EXPECT_EQ(reports("voltarro_ads")[1], "scenes=5&action=5&source=0");
}

struct AllowanceCase {
    const char* name;
    int reviveSkill;
    std::vector<std::string> offers; // the "count" line of each offer, in order
    // GoogleTest prints a parameter through this function, so a failure shows the case's name.
    friend void PrintTo(const AllowanceCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the helpers of ReviveOfferTest and adds a parameter, so the plain offer tests do not run
// once per case.
class ReviveAllowanceTest : public ReviveOfferTest, public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(ReviveAllowanceTest, EachWatchedAdvertRevivesUntilTheBattleHasNoneLeft) {
    const AllowanceCase& c = GetParam();
    if (c.reviveSkill > 0) {
        game::PlayerModel::self->ADDPlayerSkill(game::PlayerPrefabData::revive, c.reviveSkill);
    }
    // The battle starts after the skill is granted, so the whole battle runs under it.
    dispatch<LocalMessageType::CC_Start_Game>();
    for (const std::string& remaining : c.offers) {
        runtime->stepSeconds(1.2f); // the next advert loads a moment after the last one
        die();
        EXPECT_EQ(offer().count->text(), remaining);
        ASSERT_TRUE(offer().rightBtn->interactable());
        tap(offer().rightBtn);
        finishAdvert(true);
        expectRevived();
    }
    // By now each offer of the case has been used: one without the skill, two with it.
    EXPECT_FALSE(model().canSitu);
    // die() would not do here, as it asserts that the offer opens.
    player->DeathSelf();
    EXPECT_TRUE(opened(ViewNames::ResultViewModule))
        << "with no revival left death goes straight to the results";
    // One second is longer than the 0.4 s the offer takes to open, so a late offer would be seen.
    runtime->stepSeconds(1.0f);
    EXPECT_FALSE(opened(ViewNames::SituResultView));

    dispatch<LocalMessageType::CC_Start_Game>();
    EXPECT_TRUE(model().canSitu) << "a new battle gives the revivals back";
    EXPECT_EQ(model().situTime, 0);
}

INSTANTIATE_TEST_SUITE_P(BySkill, ReviveAllowanceTest,
                         ::testing::Values(AllowanceCase{"WithoutTheSkill", 0, {"Remaining : 1"}},
                                           AllowanceCase{
                                               "WithTheSkill", 1, {"Remaining : 2", "Remaining : 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReviveOfferTest, OnlyAWatchedReviveAdvertWhileTheOfferIsOpenRevives) {
    die();
    game::SituResultView& v = offer();
    // At 1.5 s the text is "4" and the give-up button is still hidden. The further second below
    // passes the 2 s mark, where a running count-down would turn to "3" and where the button is
    // due.
    runtime->stepSeconds(1.5f);
    tap(v.rightBtn);
    const std::string frozen = v.time->text();
    finishAdvert(false); // left before its end
    runtime->stepSeconds(1.0f);
    EXPECT_TRUE(opened(ViewNames::SituResultView));
    EXPECT_TRUE(player->isDeath);
    EXPECT_EQ(v.time->text(), frozen) << "the count-down waits once the advert was asked for";
    EXPECT_TRUE(v.leftBtn->gameObject().activeSelf()) << "the way out still appears";

    dispatch<LocalMessageType::CC_RewardVideo_Close>(AdsScenes::DouableResult);
    EXPECT_TRUE(opened(ViewNames::SituResultView)) << "another screen's reward is not a revival";
    EXPECT_TRUE(player->isDeath);

    tap(v.leftBtn);
    dispatch<LocalMessageType::CC_RewardVideo_Close>(AdsScenes::Fuhuo);
    EXPECT_TRUE(player->isDeath) << "a reward arriving after the give-up does not bring the battle back";
    EXPECT_TRUE(opened(ViewNames::ResultViewModule));
}

TEST_F(ReviveOfferTest, WithoutAConnectionTheAdvertButtonCannotBePressed) {
    // The connection is cut before the player dies, so the offer opens without one.
    runtime->device().setReachability(engine::Reachability::NotReachable);
    die();
    EXPECT_FALSE(offer().rightBtn->interactable());
    // The tap must have no effect on a button that is not interactable, so no overlay may come up.
    tap(offer().rightBtn);
    EXPECT_EQ(sdk::MarrowAdsManager::Instance().CurrentOverlay(), nullptr);
    EXPECT_EQ(reports("voltarro_ads")[0], "scenes=5&action=2&source=0");
}

} // namespace
