/*
 * Plays the shop page through taps, drags, simulated adverts and store answers, then checks the
 * texts, coins, saved counters and reports that result. An advert test first calls
 * waitForAdvert(), since the offer shown on entering depends on an advert being ready. Two saved
 * numbers run through these tests: AddCoin_Free_5 holds the views left today, and AddCoin_Free_Add
 * counts the paid adverts, each adding 50 coins to the next gift. The page also keeps the source
 * that sent the player there, which decides whether a paid advert leads back to another page.
 */
#include "ShopFixture.h"

#include "engine/scene/Transform.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/CoroutineManager.h"
#include "game/services/PurchaseManager.h"

#include <algorithm>
#include <chrono>

namespace {

using game::AdsScenes;
using game::PlayerDataKey;

// Matches a whole report string, wherever it stands in the list. Tests that care about the latest
// report compare back() instead.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The labels sent after the first `from` ones.
std::vector<std::string> since(const std::vector<std::string>& all, size_t from) {
    // The clamp keeps the start inside the list: with 6 labels, from 4 gives the last two, and
    // from 9 gives an empty list instead of an iterator past the end.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

// Starts from a fresh save. The gift is read from the price table, so a changed table moves the
// expected amounts along with the game's own.
class ShopTest : public ::testing::Test, public ShopFixture {
protected:
    // The next upgrade's free-coin gift on a fresh game, as the upgrade table gives it.
    const int gift = *game::UpgradePrices::FreeCoin(0);
};

// Follows one paid advert through the places it leaves a trace: coins, alert, button text, next
// amount, saved counters, reports and labels.
TEST_F(ShopTest, FirstVisitOffersFiveAdvertsOfTheNextRowsGiftAndEachPaidAdvertAddsFifty) {
    waitForAdvert();
    visitShop();
    EXPECT_EQ(freeText(), "Free(5/5)");
    EXPECT_EQ(shop().mText->fontSize, 30);
    EXPECT_TRUE(shop().mBuyButton->interactable());
    EXPECT_EQ(amountText(), "+ " + std::to_string(gift));
    EXPECT_TRUE(contains(reports("voltarro_ads"), "scenes=6&action=1&source=0"))
        << "a tab visit comes from Money";
    EXPECT_TRUE(contains(reports("voltarro_page"), "scenes=3&action=1"));
    // Entering the page has already sent labels of its own, so the count is taken here to compare
    // just those of the advert.
    const size_t labelsBefore = shopLabels().size();

    watchFreeAdvert();
    EXPECT_EQ(money(), gift) << "the first advert pays the row's gift";
    EXPECT_EQ(alertText(), "Add " + std::to_string(gift) + " Coins!");
    EXPECT_EQ(freeText(), "Free(4/5)");
    // One paid advert makes one bonus step, so the next offer is gift + 1 * 50.
    EXPECT_EQ(amountText(), "+ " + std::to_string(gift + 50));
    // The default of -1 tells an entry that was never written from a saved 0.
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_5, -1), 4);
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_Add, -1), 1);
    const auto ads = reports("voltarro_ads");
    EXPECT_TRUE(contains(ads, "scenes=6&action=3&source=0")) << "requested";
    EXPECT_TRUE(contains(ads, "scenes=6&action=4&source=0")) << "watched to its end";
    EXPECT_TRUE(contains(reports("voltarro_coin"), "scenes=5&coin_num=" + std::to_string(gift)));
    // Compares the whole list, so an extra, missing or reordered label fails the test, unlike the
    // contains() checks above.
    EXPECT_EQ(since(shopLabels(), labelsBefore),
              (std::vector<std::string>{"ad_click_PV", "ad_PV", "ad_show_PV", "ad_PV"}));
}

TEST_F(ShopTest, AnAdvertClosedBeforeItsEndPaysNothingButTheViewIsSpent) {
    waitForAdvert();
    visitShop();
    // The false closes the advert before its end; without an argument the helper watches it
    // through.
    watchFreeAdvert(false);
    // Gives a late payment a second to arrive before the coins are checked.
    runtime->stepSeconds(1.0f);
    EXPECT_EQ(money(), 0);
    // The view count and the bonus count part ways here: the view goes from 5 to 4 while the bonus
    // stays at 0.
    EXPECT_EQ(freeText(), "Free(4/5)");
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_Add, -1), 0) << "no bonus step for an unpaid advert";
}

// Begins with a single view left, so one advert is enough to reach the end of the day's five.
class ShopLastAdvertTest : public ::testing::Test, public ShopFixture {
protected:
    ShopLastAdvertTest()
        : ShopFixture(0, [] {
              // Without this the start would count as a new day and the check would put the views
              // back to 5, overwriting the 1 set below.
              sameDayAsLastStart();
              game::PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_5, 1);
          }) {}
};

TEST_F(ShopLastAdvertTest, TheFifthAdvertLeavesTomorrowUntilTheGameStartsOnALaterDay) {
    waitForAdvert();
    visitShop();
    // The rest of the test means nothing if the seeded count was not taken over, so it stops here
    // in that case.
    ASSERT_EQ(freeText(), "Free(1/5)");
    watchFreeAdvert();
    EXPECT_EQ(freeText(), "Tomorrow.");
    EXPECT_FALSE(shop().mBuyButton->interactable());
    EXPECT_EQ(shopLabels().back(), "ad_Tomorrow");

    // Back at once, before the next advert has loaded, and again later: nothing is worth waiting for.
    leaveShop();
    // No waitForAdvert() before this visit: with no views left the page must say so at once, not
    // fall back to "Preparing".
    visitShop();
    EXPECT_EQ(freeText(), "Tomorrow.");
    // Four seconds would cover two of the two-second looks a waiting page makes, so a page that
    // had started looking would show it by now.
    runtime->stepSeconds(4.0f);
    EXPECT_EQ(freeText(), "Tomorrow.");
    tap(*shop().mBuyButton);
    EXPECT_EQ(sdk::MarrowAdsManager::Instance().CurrentOverlay(), nullptr) << "the button takes no press";

    restart(engine::makeTime(2026, 12, 23, 22, 0)); // later the same day
    waitForAdvert();
    visitShop();
    EXPECT_EQ(freeText(), "Tomorrow.");

    // Only ten hours after the previous start, but past midnight: the calendar day decides, not 24
    // hours of waiting.
    restart(engine::makeTime(2026, 12, 24, 8, 0)); // the next morning
    waitForAdvert();
    visitShop();
    EXPECT_EQ(freeText(), "Free(5/5)");
    EXPECT_TRUE(shop().mBuyButton->interactable());
    // One advert was paid before the restarts, hence a single step of 50. The daily reset refills
    // the views and leaves this count alone.
    EXPECT_EQ(amountText(), "+ " + std::to_string(*game::UpgradePrices::FreeCoin(0) + 50))
        << "the bonus of the adverts already paid stays";
}

// Begins with no views left and seven paid adverts, two values that the daily reset must treat
// differently.
class ShopDailyResetTest : public ::testing::Test, public ShopFixture {
protected:
    ShopDailyResetTest()
        : ShopFixture(0, [] {
              // Holds back the reset at the first start, so that the 0 below is still there when
              // the test checks it.
              sameDayAsLastStart();
              game::PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_5, 0);
              game::PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_Add, 7);
          }) {}
};

TEST_F(ShopDailyResetTest, ANewDayGivesTheAdvertsBackWhileThePageIsNotCurrentAndKeepsTheBonus) {
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_5, -1), 0) << "the same day: nothing given back";
    // The same day check now meets a later date. No visit to the shop comes before the counters
    // are read, so the refill cannot come from opening the page.
    restart(engine::makeTime(2026, 12, 24, 9, 0));
    ASSERT_EQ(home().currentID, 2) << "the day check runs while the level select is current";
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_5, -1), 5);
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_Add, -1), 7);
    waitForAdvert();
    visitShop();
    EXPECT_EQ(freeText(), "Free(5/5)");
    // Seven steps of 50 add 350 coins to the row's gift.
    EXPECT_EQ(amountText(), "+ " + std::to_string(*game::UpgradePrices::FreeCoin(0) + 7 * 50));
}

TEST_F(ShopTest, WithoutAConnectionTheButtonWaitsAndLooksAgainEveryTwoSecondsWhileThePageIsCurrent) {
    waitForAdvert();
    // The connection goes after the advert has loaded, so "Preparing" comes from the missing
    // connection and not from an advert still on its way.
    runtime->device().setReachability(engine::Reachability::NotReachable);
    const size_t labelsBefore = shopLabels().size();
    visitShop();
    EXPECT_EQ(freeText(), "Preparing");
    EXPECT_EQ(shop().mText->fontSize, 30);
    EXPECT_FALSE(shop().mBuyButton->interactable());
    EXPECT_EQ(since(shopLabels(), labelsBefore), std::vector<std::string>{"ad_not_PV"});
    // The offer report has two forms: action=2 when the page opens with nothing to show, and
    // action=1 once an advert can be watched.
    EXPECT_EQ(reports("voltarro_ads").back(), "scenes=6&action=2&source=0");

    runtime->device().setReachability(engine::Reachability::ViaLocalArea);
    // The two steps add up to 2.2 s, one on either side of the look at 2 s.
    runtime->stepSeconds(1.5f);
    EXPECT_EQ(freeText(), "Preparing") << "the next look is 2 s after entering";
    runtime->stepSeconds(0.7f);
    EXPECT_EQ(freeText(), "Free(5/5)");
    EXPECT_TRUE(shop().mBuyButton->interactable());
    EXPECT_EQ(reports("voltarro_ads").back(), "scenes=6&action=1&source=0");
    // A successful look ends the waiting coroutine; one left running would go on sending reports
    // under a page that already has its offer.
    EXPECT_EQ(game::CoroutineManager::RunningCount(game::CoroutineManagerType::Wait_Shop_Refresh_Ads), 0u);

    // Leaving the page stops the looking.
    runtime->device().setReachability(engine::Reachability::NotReachable);
    leaveShop();
    // Entering afresh without a connection must start exactly one waiting coroutine, although an
    // earlier visit had already run one.
    visitShop();
    EXPECT_EQ(game::CoroutineManager::RunningCount(game::CoroutineManagerType::Wait_Shop_Refresh_Ads), 1u);
    leaveShop();
    EXPECT_EQ(game::CoroutineManager::RunningCount(game::CoroutineManagerType::Wait_Shop_Refresh_Ads), 0u);
    // Counted after leaving, so any look that still runs in the next five seconds would show as an
    // extra report.
    const size_t reportsBefore = reports("voltarro_ads").size();
    runtime->device().setReachability(engine::Reachability::ViaLocalArea);
    runtime->stepSeconds(5.0f);
    EXPECT_EQ(reports("voltarro_ads").size(), reportsBefore);

    // So does the home screen closing over the page (a battle started from a screen above it).
    runtime->device().setReachability(engine::Reachability::NotReachable);
    visitShop();
    game::UIManager::CloseView(game::ViewNames::HomeViewModel);
    runtime->device().setReachability(engine::Reachability::ViaLocalArea);
    // Long enough for the look due 2 s after entering, had the closed home screen left it running.
    runtime->stepSeconds(2.2f);
    EXPECT_EQ(game::CoroutineManager::RunningCount(game::CoroutineManagerType::Wait_Shop_Refresh_Ads), 0u);
    EXPECT_EQ(reports("voltarro_ads").size(), reportsBefore + 1) << "only the visit's own report";
}

// Covers the gap between offering an advert and pressing the button, in which the advert can be
// lost.
TEST_F(ShopTest, APressWhenTheAdvertHasGoneAwaySpendsNoViewAndWaitsForTheNext) {
    waitForAdvert();
    visitShop();
    // The page has already drawn its offer and makes no further looks, so the button can still be
    // pressed although nothing can be shown.
    runtime->device().setReachability(engine::Reachability::NotReachable);
    tap(*shop().mBuyButton);
    EXPECT_EQ(sdk::MarrowAdsManager::Instance().CurrentOverlay(), nullptr);
    EXPECT_EQ(freeText(), "Preparing");
    // The saved count is untouched: a view is spent when an advert is shown, not when the button
    // is pressed.
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_5, -1), 5);
    runtime->device().setReachability(engine::Reachability::ViaLocalArea);
    // The failed press has put the page back into its two-second waiting, which finds the advert
    // again without another tap.
    runtime->stepSeconds(2.2f);
    EXPECT_EQ(freeText(), "Free(5/5)");
}

// Arriving from the upgrade button with too few coins: the advert that makes the next upgrade
// affordable takes the player back to the upgrades page; one coin short, the player stays.
TEST_F(ShopTest, APaidAdvertThatCoversTheNextUpgradeGoesBackToTheUpgradesPage) {
    const int price = *game::UpgradePrices::NextSkill(0);
    // Short by gift + 1, the player ends at price - 1 and stays; short by gift, at exactly price
    // and goes back. Equal is enough.
    for (const int shortBy : {gift + 1, gift}) {
        SCOPED_TRACE(shortBy);
        // Adds the difference to the present balance, which may be negative: the second round
        // starts with price - 1 coins and so adds 1 - gift.
        game::PlayerModel::self->AddMoney(price - shortBy - money(), 0, game::MoneyEnum::Debug);
        // The first round's advert raised the bonus by a step. Left in place, it would make the
        // second round pay gift + 50 and no longer land exactly on the price.
        game::PlayerDataModule::SetInt(PlayerDataKey::AddCoin_Free_Add, 0);
        waitForAdvert();
        game::UIManager::OpenShop(AdsScenes::Power);
        ASSERT_EQ(home().currentID, 3);
        EXPECT_EQ(reports("voltarro_ads").back(), "scenes=1&action=1&source=0");
        watchFreeAdvert();
        EXPECT_EQ(alertText(), "Add " + std::to_string(gift) + " Coins!");
        const bool covered = shortBy == gift;
        EXPECT_EQ(home().currentID, covered ? 0 : 3);
        // The home screen and its centre view each keep the current page, and the two must agree
        // after the jump.
        EXPECT_EQ(home().mCenterView->currentIndex, covered ? 0 : 3);
        // Leaving the page puts the source back to Money, so a remembered Power means the player
        // has not left.
        EXPECT_EQ(shop().mShopViewSource, covered ? AdsScenes::Money : AdsScenes::Power);
        // Both rounds must begin away from the shop, so that OpenShop() enters it anew.
        leaveShop();
    }
}

// One row of the table below. The rows are filled by position, so the order of the fields matters.
struct WayBackCase {
    const char* name;
    AdsScenes source;
    int equippedGunLevel;
    int otherGunLevel; // the level of gun 2, which the weapons page may be showing
    int armourLevel;
    // With -1 the player ends one coin below the target price, with 0 exactly on it.
    int coinsAfterAdvert; // the target price plus this
    int page;             // where the player is after the advert
};

class ShopWayBackTest : public ::testing::TestWithParam<WayBackCase>, public ShopFixture {};

// Sets the saved levels and the balance first and opens the shop last, so the advert's payment is
// the one thing that can carry the player over the price.
TEST_P(ShopWayBackTest, TheWeaponsPageWaysBackCompareWithTheEquippedGunOrTheArmour) {
    const WayBackCase& c = GetParam();
    // The gun's number is part of the key, so the two guns have separate saved levels.
    game::PlayerDataModule::SetInt(game::ToString(PlayerDataKey::Player_Gun_Level_, 1), c.equippedGunLevel);
    game::PlayerDataModule::SetInt(game::ToString(PlayerDataKey::Player_Gun_Level_, 2), c.otherGunLevel);
    game::PlayerDataModule::SetInt(PlayerDataKey::Player_Bulletproof_Level, c.armourLevel);
    // Sources other than Bulletproof take the equipped gun's price. That includes Money, where
    // 100000 coins to spare prove that the player stays for lack of a way back and not for lack of
    // coins.
    const int target = c.source == AdsScenes::Bulletproof
                           ? game::UpgradePrices::NextArmourLevel(c.armourLevel)->coin
                           : game::UpgradePrices::NextGunLevel(c.equippedGunLevel)->coin;
    const int gift = *game::UpgradePrices::FreeCoin(0);
    // Leaves out the gift that the advert is about to pay: after it the balance is target - gift +
    // gift + coinsAfterAdvert.
    game::PlayerModel::self->AddMoney(target + c.coinsAfterAdvert - gift, 0, game::MoneyEnum::Debug);
    // The table takes gun 1 as the equipped one; with another gun its two level columns would
    // change meaning.
    ASSERT_EQ(game::PlayerModel::self->currentGunID, 1);
    waitForAdvert();
    game::UIManager::OpenShop(c.source);
    watchFreeAdvert();
    EXPECT_EQ(home().currentID, c.page);
    EXPECT_EQ(shop().mShopViewSource, c.page == 3 ? c.source : AdsScenes::Money);
}

// Each target is tried at its price or just under it. The names become part of the test names, so
// they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopWayBackTest,
    ::testing::Values(
        // The equipped gun's level is covered though the other gun's is far dearer: back to the page.
        WayBackCase{"GunCoveredOtherGunDearer", AdsScenes::GunAdd, 1, 5, 1, 0, 1},
        // Only the cheaper other gun would be covered: the equipped gun decides, the player stays.
        WayBackCase{"OnlyTheOtherGunCovered", AdsScenes::GunAdd, 3, 1, 1, -1, 3},
        WayBackCase{"ArmourCovered", AdsScenes::Bulletproof, 1, 1, 2, 0, 1},
        WayBackCase{"ArmourOneCoinShort", AdsScenes::Bulletproof, 1, 1, 2, -1, 3},
        // The coin display's own placement has nowhere to go back to.
        WayBackCase{"MoneyStays", AdsScenes::Money, 1, 1, 1, 100000, 3}),
    [](const ::testing::TestParamInfo<WayBackCase>& info) { return std::string(info.param.name); });

// The source passed to OpenShop() must reach both the page and the placement number of its report.
TEST_F(ShopTest, EveryScreenThatSendsThePlayerHereLandsOnTheShopWithItsSource) {
    waitForAdvert();
    for (const AdsScenes source :
         {AdsScenes::Power, AdsScenes::GunAdd, AdsScenes::Bulletproof, AdsScenes::shopTili}) {
        SCOPED_TRACE(static_cast<int>(source));
        game::UIManager::OpenShop(source);
        EXPECT_EQ(home().currentID, 3);
        EXPECT_EQ(shop().mShopViewSource, source);
        EXPECT_EQ(reports("voltarro_ads").back(),
                  "scenes=" + std::to_string(static_cast<int>(source)) + "&action=1&source=0");
        // Without leaving, the next source would be set on a page already open, and the reset to
        // Money would go untested.
        leaveShop();
        EXPECT_EQ(shop().mShopViewSource, AdsScenes::Money);
    }
    // The coin display's button, pressed like a finger.
    tap(*home().mHomeHeadView->mMoneyView->Button);
    // Money comes from a real press here, since the loop above leaves that source out.
    EXPECT_EQ(home().currentID, 3);
    EXPECT_EQ(shop().mShopViewSource, AdsScenes::Money);
    EXPECT_EQ(reports("voltarro_ads").back(), "scenes=6&action=1&source=0");
}

// Payment hangs on the placement the advert was shown for, not on the page in view when it ends.
TEST_F(ShopTest, AdvertsOfTheShopPayEvenWhenThePageWasLeftAndOtherPlacementsPayNothingHere) {
    waitForAdvert();
    game::UIManager::OpenShop(AdsScenes::shopTili);
    tap(*shop().mBuyButton);
    // The overlay is still open at this point, so the shop is no longer current when the advert's
    // result arrives.
    home().InitView(2); // the home screen moves on while the advert plays
    closeAdvert();
    EXPECT_EQ(money(), gift);
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_Add, -1), 1);
    // The report still names placement 8, shopTili, although the page was left in between.
    EXPECT_TRUE(contains(reports("voltarro_ads"), "scenes=8&action=4&source=0"));

    for (const AdsScenes other : {AdsScenes::DouableResult, AdsScenes::Tili, AdsScenes::buffAd}) {
        // The advert just shown is used up, so each round waits for a fresh one.
        waitForAdvert();
        game::SDKManager::ShowRewardedVideoAd(other);
        closeAdvert();
    }
    // Three more adverts were watched to their end, yet the coins and the bonus stay where the
    // shop's own advert left them.
    EXPECT_EQ(money(), gift) << "another screen's advert is that screen's to pay";
    EXPECT_EQ(stored(PlayerDataKey::AddCoin_Free_Add, -1), 1);
}

TEST_F(ShopTest, ThePacksShowTheirAmountsAndTheStoresPricesWithTheDefaultsBeforeTheStoreAnswers) {
    EXPECT_EQ(shop().m5000Text->text(), "+5,000");
    EXPECT_EQ(shop().m50000Text->text(), "+50,000");
    EXPECT_EQ(shop().m150000Text->text(), "+150,000");
    // Built before the store has told its prices: the shop's own.
    EXPECT_EQ(shop().m1000Text->text(), "$0.99");
    EXPECT_EQ(shop().m10000Text->text(), "$5.99");
    EXPECT_EQ(shop().m20000Text->text(), "$9.99");
    ASSERT_NE(week().buyBtn, nullptr);
    // Finds the weekly pack's price label by its path, so renaming or moving an object on that
    // path breaks this lookup.
    EXPECT_EQ(shop().FindChild<engine::Text>("bg/Scroll View/Viewport/Content/Bg2/Button/Text")->text(),
              "$4.99");

    // The store's prices, as it reports them, on the next visit.
    game::PurchaseManager::self->GetAllProductPrice(
        R"([{"productId":"coin_5000","price":"1,19 €"},{"productId":"coin_50000","price":"6,99 €"},)"
        R"({"productId":"coin_150000","price":"11,99 €"},{"productId":"weekly_pack_499","price":"5,49 €"}])");
    // The new prices are checked after entering the page again, with the store's answer already
    // in.
    visitShop();
    EXPECT_EQ(shop().m1000Text->text(), "1,19 €");
    EXPECT_EQ(shop().m10000Text->text(), "6,99 €");
    EXPECT_EQ(shop().m20000Text->text(), "11,99 €");
    EXPECT_EQ(shop().FindChild<engine::Text>("bg/Scroll View/Viewport/Content/Bg2/Button/Text")->text(),
              "5,49 €");
}

// Buys one pack successfully and lets the store refuse another, checking the waiting screen after
// both answers.
TEST_F(ShopTest, APackIsBoughtBehindTheWaitingScreenWhichClosesOnEitherAnswer) {
    visitShop();
    scrollList(600); // the packs are at the end of the list
    // Despite its name this button sells 150,000 coins, as the product id below confirms.
    tap(*shop().m20000Button);
    EXPECT_TRUE(views().IsOpened(game::ViewNames::LoadingViewModule));
    ASSERT_NE(sdk::MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr);
    EXPECT_EQ(sdk::MarrowPurchaseUtils::Instance().CurrentDialog()->productId(), "coin_150000");
    answerStore(true);
    EXPECT_EQ(money(), 150000);
    EXPECT_FALSE(views().IsOpened(game::ViewNames::LoadingViewModule));
    EXPECT_EQ(alertText(), "Add 150000 Coins!");
    const auto neigou = reports("voltarro_neigou");
    EXPECT_TRUE(contains(neigou, "scenes=7&action=1"));
    EXPECT_TRUE(contains(neigou, "scenes=7&action=3"));

    // The list is still scrolled from the first purchase, so the second pack can be tapped
    // directly.
    tap(*shop().m1000Button);
    EXPECT_TRUE(views().IsOpened(game::ViewNames::LoadingViewModule));
    answerStore(false);
    EXPECT_FALSE(views().IsOpened(game::ViewNames::LoadingViewModule)) << "the purchase service closes it";
    EXPECT_EQ(money(), 150000);
}

TEST_F(ShopTest, TheListScrollsByDragAndASidewaysDragStillTurnsThePage) {
    // A source other than Money is needed: leaving the page resets it to Money, so GunAdd still
    // being there shows that the vertical drag left nothing.
    game::UIManager::OpenShop(AdsScenes::GunAdd);
    auto* list = shop().FindChild<engine::RectTransform>("bg/Scroll View/Viewport/Content");
    const float top = list->anchoredPosition().y;
    engine::Input& in = runtime->input();
    const engine::Vec2 from{360, 400};
    in.injectPointerDown(from);
    // The press gets a frame of its own before the finger starts to move.
    runtime->step();
    // Ten moves of 40 units, one a frame, bring the finger from y 400 to 800 as a drag and not as
    // one jump.
    for (int i = 1; i <= 10; ++i) {
        in.injectPointerMove({from.x, from.y + 40.0f * static_cast<float>(i)});
        runtime->step();
    }
    in.injectPointerUp({from.x, from.y + 400});
    runtime->stepSeconds(1.0f);
    // The finger travels 400 units and more than 300 of them must reach the list, so the exact
    // loss or settling at the end is not fixed by the test.
    EXPECT_GT(list->anchoredPosition().y, top + 300) << "the packs further down come into view";
    EXPECT_EQ(home().currentID, 3);
    EXPECT_EQ(shop().mShopViewSource, AdsScenes::GunAdd);

    drag({600, 640}, -250);
    EXPECT_EQ(home().currentID, 4);
    // The pages lie side by side, 720 units each, so page 4 rests at -2880.
    EXPECT_FLOAT_EQ(home().mCenterView->content->anchoredPosition().x, -720.0f * 4);
    EXPECT_EQ(shop().mShopViewSource, AdsScenes::Money) << "swiping away leaves the page";
}

} // namespace
