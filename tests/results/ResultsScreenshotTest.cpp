/*
 * Plays through the revive offer, the lost results and the won results in one run, and checks
 * sampled pixels of each picture against the colours the screens should show. A sample point is a
 * fraction of a UI element's rectangle, turned into a pixel and compared with a hex colour. The
 * steps build on each other: the offer has to be declined before the lost results open, and a new
 * battle has to start before the win.
 */
#include "ResultsFixture.h"

#include "support/Screenshots.h"

namespace {

using namespace results_testing;

// The two screens drawn at 720 x 1280 as a phone shows them; the pictures are kept under the
// build's screenshots/ folder for a look.
class ResultsScreenshotTest : public ResultsTest {
protected:
    // Where offscreen drawing cannot be set up, the test is skipped instead of failing. The
    // runtime must already exist here, since the pictures attach to it.
    void SetUp() override {
        if (!pictures.attach(*runtime)) {
            GTEST_SKIP() << testing_support::offscreenError();
        }
        game::PlayerModel::self->ADDPlayerSkill(game::PlayerPrefabData::gold, 2);
    }
    engine::Pixels shoot(const std::string& name) { return pictures.shoot(name + ".png"); }
    // The colour of the picture at a point inside a UI element, as a fraction of its rectangle.
    static engine::Color at(const engine::Pixels& p, engine::GameObject& element, float fx, float fy) {
        engine::Vec3 c[4];
        element.getComponent<engine::RectTransform>()->worldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, and world units are used directly as pixels:
        // with corners at x 100 and 300, fx 0.9 gives 100 + 200 * 0.9 = 280.
        const int x = static_cast<int>(c[0].x + (c[2].x - c[0].x) * fx);
        const int y = static_cast<int>(c[0].y + (c[2].y - c[0].y) * fy);
        const testing_support::Rgb px = testing_support::rgbAt(p, x, y);
        return {px.r / 255.0f, px.g / 255.0f, px.b / 255.0f, 1.0f};
    }
    static void expectNear(const engine::Color& got, unsigned hex, const char* what) {
        const engine::Color want = engine::Color::fromHex(hex);
        // 0.04 allows about 10 of 255 steps per channel. Alpha is not compared.
        EXPECT_NEAR(got.r, want.r, 0.04f) << what;
        EXPECT_NEAR(got.g, want.g, 0.04f) << what;
        EXPECT_NEAR(got.b, want.b, 0.04f) << what;
    }

    testing_support::Screenshots pictures;
};

TEST_F(ResultsScreenshotTest, ReviveOfferAndBothResultsAreDrawnLegibly) {
    level->LevelID = 3;
    player->currentMoney = 23;
    player->DeathSelf();
    ASSERT_TRUE(stepUntil([this] { return opened(ViewNames::SituResultView); }, 1.0f));
    runtime->stepSeconds(2.2f); // "Btn1" is showing, the count-down at 3
    const engine::Pixels revive = shoot("revive_offer");
    ASSERT_EQ(revive.width, 720);
    ASSERT_EQ(revive.height, 1280);
    expectNear(at(revive, offer().rightBtn->gameObject(), 0.9f, 0.5f), 0xFF6800,
               "the advert button is orange");

    tap(offer().leftBtn);
    runtime->stepSeconds(3.2f); // count-ups done, "NoThanks" showing
    const engine::Pixels lost = shoot("results_lost");
    expectNear(at(lost, results().headImage->gameObject(), 0.12f, 0.6f), 0xA6A6A6, "the lost header is grey");

    tap(results().noThanksBtn);
    // There may be no interstitial at this point, so a null overlay is simply passed over.
    if (sdk::AdOverlay* interstitial = sdk::MarrowAdsManager::Instance().CurrentOverlay()) {
        interstitial->Close();
    }
    runtime->stepSeconds(1.2f);
    dispatch<LocalMessageType::CC_Start_Game>();
    level->LevelID = 5;
    player->currentMoney = 40;
    player->CompeleteGame();
    runtime->stepSeconds(1.0f);
    const engine::Pixels won = shoot("results_won");
    expectNear(at(won, results().headImage->gameObject(), 0.12f, 0.6f), 0xFF6800, "the won header is orange");
    expectNear(at(won, results().groupList.back()->gameObject(), 0.5f, 0.45f), 0xFBF130,
               "the fifth marker shows");
}

} // namespace
