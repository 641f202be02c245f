/*
 * Draws the upgrades and weapons pages to pictures and samples single pixels, so that the
 * highlight ring, the pointer's dimming and a locked button are tested as they appear on screen.
 * Each test brings a page into a state through the fixture, calls shoot for a picture, and reads
 * colours at points worked out from a widget's corners. Brightness is compared between two moments
 * or two buttons with a margin, so the checks do not rest on exact colours.
 */
#include "UpgradesFixture.h"
#include "support/Screenshots.h"

#include "engine/scene/Transform.h"
#include "game/data/GearLevels.h"
#include "game/frame/LocalMessageType.h"

namespace {

using testing_support::rgbAt;

int brightness(const engine::Pixels& p, engine::Vec2 at) {
    return testing_support::brightness(rgbAt(p, at));
}
// Strong red, middling green and little blue: (255, 120, 20) passes, while white fails on both
// green and blue.
bool orange(testing_support::Rgb c) {
    return c.r > 220 && c.g > 70 && c.g < 140 && c.b < 60;
}

// The upgrades and weapons pages drawn at phone size; the pictures land in the build folder's
// screenshots/.
class UpgradePagesScreenshotTest : public testing_support::PictureTest<UpgradesFixture> {
protected:
    UpgradePagesScreenshotTest() { settle = 0.0f; }
    // A point on the band the highlight ring draws round a tile: just outside its left edge.
    engine::Vec2 ringBand(game::PowerItemBase& t) {
        // Corners 0 and 1 both lie on the left edge, so the mean of their heights is its middle.
        // Three units further left is off the tile and on the ring.
        engine::Vec3 c[4];
        t.gameObject->getComponent<engine::RectTransform>()->worldCorners(c);
        return {c[0].x - 3.0f, (c[0].y + c[1].y) * 0.5f};
    }
    // A point of a button's own face, clear of its label and price.
    static engine::Vec2 buttonFace(engine::Button& b) {
        engine::Vec3 c[4];
        b.gameObject().getComponent<engine::RectTransform>()->worldCorners(c);
        return {c[0].x + 14.0f, c[1].y - 14.0f};
    }
};

TEST_F(UpgradePagesScreenshotTest, TheUpgradesPageDuringAHighlightRunAndAfterIt) {
    giveCoins(1200);
    showPage(0);
    tap(*powerBtn().btn);
    runtime->stepSeconds(1.0f);
    // Where the ring stands after one second is not assumed: its parent is matched with each
    // tile's quanPostion to find the lit tile.
    engine::GameObject* ringed = &power().quan->transform().parent()->gameObject(); // the anchor it is on
    game::PowerItemBase* lit = nullptr;
    for (auto& t : power().list) {
        if (t->quanPostion == ringed) {
            lit = t.get();
        }
    }
    // Must stop the test here, because ringBand reads through lit.
    ASSERT_NE(lit, nullptr);
    const engine::Pixels during = shoot("upgrades_highlight_run.png");
    ASSERT_EQ(during.width, 720);
    ASSERT_EQ(during.height, 1280);
    EXPECT_TRUE(orange(rgbAt(during, ringBand(*lit)))) << "the ring is drawn round the tile it is on";
    // Measured while the run still holds the button, as the baseline for the brightness check
    // after it.
    const int busyButton = brightness(during, buttonFace(*powerBtn().btn));

    runtime->stepSeconds(4.5f); // the run and its alert are over
    const engine::Pixels after = shoot("upgrades_after_run.png");
    EXPECT_FALSE(orange(rgbAt(after, ringBand(*lit)))) << "the ring is gone";
    EXPECT_EQ(tile(1).levelText->text(), "Lv.1");
    EXPECT_GT(brightness(after, buttonFace(*powerBtn().btn)), busyButton + 20)
        << "the button is lit again once it can be pressed";
}

TEST_F(UpgradePagesScreenshotTest, TheFirstTimePointerDimsThePageButNotTheButton) {
    giveCoins(200);
    home().InitView(0);
    // Taken before the message is posted, since both checks below measure change against the
    // undimmed page.
    const engine::Pixels before = shoot("upgrades_before_pointer.png");
    start.hub->Post<game::LocalMessageType::CC_NEWUSERTIPS>();
    runtime->stepSeconds(0.2f);
    const engine::Pixels p = shoot("upgrades_first_time_pointer.png");
    const engine::Vec2 face = buttonFace(*powerBtn().btn);
    const engine::Vec2 title = centreOf(tile(4).node->gameObject()); // "HP Recover"
    EXPECT_NEAR(brightness(p, face), brightness(before, face), 8)
        << "the pointed button is lifted above the dim";
    EXPECT_LT(brightness(p, title), brightness(before, title) - 40) << "the rest of the page is dimmed";
}

TEST_F(UpgradePagesScreenshotTest, TheWeaponsPageWithTheGunCardLocked) {
    game::GearLevels::SetGunLevel(1, 4); // 4 to 5 waits for chapter 1
    giveCoins(1000);
    showPage(1);
    // One card locked and the other open is what gives the brightness comparison its meaning.
    ASSERT_TRUE(gun().Locked());
    ASSERT_FALSE(armour().Locked());
    const engine::Pixels p = shoot("weapons_locked_card.png");
    const int locked = brightness(p, buttonFace(*gun().upgradeBtn));
    const int open = brightness(p, buttonFace(*armour().upgradeBtn));
    EXPECT_LT(locked, open - 30) << "the locked upgrade reads as unavailable";
    EXPECT_TRUE(gun().errorMessage->gameObject().activeInHierarchy());
}

} // namespace
