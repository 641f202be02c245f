/*
 * Walks the coin shop through a purchase of the weekly pack and the claiming of its gifts, takes
 * three pictures on the way and measures how much of a widget's area has an expected colour. A
 * button's fill has to cover about half of its area, while thin lettering needs only a few
 * percent. The steps build on one another: the gifts stay locked until the pack is bought, and
 * claiming the last one hides the weekly part, which brings the coin packs into view.
 */
#include "ShopFixture.h"
#include "support/Screenshots.h"

namespace {

using testing_support::colourShare;

constexpr unsigned kOrange = 0xFF6800;
constexpr unsigned kGold = 0xFBF130;
constexpr unsigned kGreen = 0x30A46C;
constexpr unsigned kNavy = 0x101828;

// The coin shop drawn at phone size; the pictures land in the build folder's screenshots/.
class ShopScreenshotTest : public testing_support::PictureTest<ShopFixture> {
protected:
    ShopScreenshotTest() { settle = 2.0f; } // the alerts float away first
    engine::GameObject& claim(int gift) {
        return week().itemList[static_cast<size_t>(gift)]->buyBtn->gameObject();
    }
    engine::GameObject& label(int gift) {
        return week().itemList[static_cast<size_t>(gift)]->text->gameObject();
    }
};

TEST_F(ShopScreenshotTest, TheShopReadsAtTheTopWithThePackBoughtAndOnceEveryGiftIsClaimed) {
    waitForAdvert();
    visitShop();
    const engine::Pixels top = shoot("shop_top.png");
    ASSERT_EQ(top.width, 720);
    ASSERT_EQ(top.height, 1280);
    EXPECT_GT(colourShare(top, shop().mBuyButton->gameObject(), kOrange), 0.5f) << "the free-coins button";
    EXPECT_GT(colourShare(top, shop().m300Text->gameObject(), kGold), 0.05f) << "the advert's coins in gold";
    EXPECT_GT(colourShare(top, week().buyBtn->gameObject(), kOrange), 0.5f) << "the weekly pack's price";
    // The same buttons must turn green after the purchase, so this rules out that they were green
    // all along.
    for (int gift = 0; gift < 3; ++gift) {
        EXPECT_LT(colourShare(top, claim(gift), kGreen), 0.05f) << "gift " << gift << " is locked";
    }

    tap(*week().buyBtn);
    answerStore(true);
    // Claims the middle gift first, so the buttons on both sides show that one claim leaves the
    // others waiting.
    tap(*week().itemList[1]->buyBtn);
    const engine::Pixels one = shoot("shop_week_one_claimed.png");
    EXPECT_GT(colourShare(one, claim(0), kGreen), 0.5f) << "gift 0 waits to be claimed";
    EXPECT_GT(colourShare(one, claim(2), kGreen), 0.5f);
    EXPECT_GT(colourShare(one, claim(1), kNavy), 0.4f) << "the claimed gift's button is dark";
    EXPECT_GT(colourShare(one, label(1), kGreen), 0.05f) << "\"Claimed\" in green";
    EXPECT_LT(colourShare(one, week().buyBtn->gameObject(), kOrange, 30), 0.05f)
        << "bought: no longer orange";

    // With gift 1 already claimed, these two complete the set.
    tap(*week().itemList[0]->buyBtn);
    tap(*week().itemList[2]->buyBtn);
    const engine::Pixels all = shoot("shop_week_all_claimed.png");
    EXPECT_FALSE(week().gameObject->activeInHierarchy());
    for (engine::Button* pack : {shop().m1000Button, shop().m10000Button, shop().m20000Button}) {
        EXPECT_GT(colourShare(all, pack->gameObject(), kOrange), 0.5f) << "the packs moved up into view";
    }
    EXPECT_GT(colourShare(all, shop().m150000Text->gameObject(), kGold), 0.05f);
}

} // namespace
