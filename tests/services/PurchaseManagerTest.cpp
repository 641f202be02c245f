/*
 * Runs purchases in the booted game against the sandbox store and checks what they do to money,
 * notices, events and reports. A buy goes from PurchaseManager to the store's dialog, and the
 * dialog's button leads to a JSON result. purchaseCompleteEvent turns a success into coins, an
 * alert, a CC_BUY_Coin event and report lines, and a failure into a closed loading screen. Some
 * tests tap through that whole path, while others hand over the JSON directly to try status codes
 * and broken input.
 */
#include "support/StartSceneFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Module.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/Utils.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/services/PurchaseManager.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/MarrowPurchaseUtils.h"
#include "sdk/SdkMode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

using game::PurchaseManager;

namespace {

// Collects the product ids announced by CC_BUY_Coin, in order, so a test can tell a missing
// announcement from a repeated one.
class PurchaseHeard : public game::EventObserver {
public:
    void HandleEvent(const game::EventObject& e) override {
        if (const std::string* product = e.Payload<game::LocalMessageType::CC_BUY_Coin>()) {
            bought.push_back(*product);
        }
    }
    std::vector<std::string> bought;
};

// The whole game booted headless with the sandbox store.
class PurchaseTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    PurchaseTest() {
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
        // The clock is fixed because report lines carry the time: 09:30:00 on 14 March 2026, UTC,
        // is the uptime 1773480600 that the tests expect. The store mode is set before this, so
        // the boot already finds it.
        boot(engine::makeTime(2026, 3, 14, 9, 30, 0));
        game::Singleton<game::EventSystem>::GetSingleton().SubscribeEvent(game::LocalMessageType::CC_BUY_Coin,
                                                                          &heard);
        // The price test steps no frames of its own, so the sandbox prices must have been saved by
        // the end of these two.
        runtime->stepFrames(2);
    }
    // Quits while `heard`, whose address the event system holds, still exists.
    ~PurchaseTest() override { quit(); }

    static const game::Product_neigou& row(const std::string& androidId) {
        for (const auto& r : game::Singleton<game::LocalModelManager>::GetSingleton()
                                 .GetProduct_neigouModelInstance()
                                 .GetAllElements()) {
            if (r.product_id_android == androidId) {
                return r;
            }
        }
        // Throws with the id in the message, so a product missing from the table stops the test at
        // once and is named.
        throw std::runtime_error("no Product_neigou row for " + androidId);
    }
    static int money() { return game::PlayerModel::self->money; }
    static std::string alertText() {
        auto* alert =
            game::Singleton<game::ViewModuleManager>::GetSingleton().GetViewModule<game::AlertViewModule>(
                game::ViewNames::AlertViewModule);
        // A missing notice and a notice without its label both give an empty text, so a test that
        // expects a message fails on the comparison and not on a null pointer.
        return alert && alert->mLevelText ? alert->mLevelText->text() : "";
    }
    static bool loadingOpen() {
        return game::Singleton<game::ViewModuleManager>::GetSingleton().IsOpened(
            game::ViewNames::LoadingViewModule);
    }
    // The field texts of a table's reports with their time field.
    std::vector<std::string> reportsWithTime(const std::string& table) const {
        return testing_support::reportsOf(dataDir.path(), table);
    }
    std::vector<nlohmann::json> payEvents() const {
        std::vector<nlohmann::json> out;
        for (nlohmann::json& entry : testing_support::reportLogEntries(dataDir.path(), "analytics")) {
            // The default lets analytics entries without an event field be skipped instead of
            // throwing.
            if (entry.value("event", "") == "pay") {
                out.push_back(std::move(entry));
            }
        }
        return out;
    }

    PurchaseHeard heard;
};

} // namespace

TEST_F(PurchaseTest, TheProductListIsEveryAndroidIdInTableOrder) {
    std::string expected = "[";
    for (const auto& r : game::Singleton<game::LocalModelManager>::GetSingleton()
                             .GetProduct_neigouModelInstance()
                             .GetAllElements()) {
        // The bracket alone has size 1, so the first id gets no comma: the text grows from [ to
        // ["a" and then to ["a","b".
        expected += (expected.size() > 1 ? ",\"" : "\"") + r.product_id_android + "\"";
    }
    expected += "]";
    EXPECT_EQ(PurchaseManager::GetProductList(), expected);
    EXPECT_NE(expected.find("\"coin_5000\""), std::string::npos);
}

TEST_F(PurchaseTest, EverySuccessCodeCreditsTheRowsCoinsShowsThemAndAnnouncesTheProduct) {
    const game::Product_neigou& coins = row("coin_5000");
    // The statuses are pasted in as raw JSON. Three are quoted texts and the last is the bare
    // number 101, so a success has to be recognised in either form.
    for (const char* status : {R"("100")", R"("101")", R"("300")", "101"}) {
        const int before = money();
        // Emptied in each round so the comparison sees this purchase alone. The reports are not
        // emptied and add up to the four counted after the loop.
        heard.bought.clear();
        PurchaseManager::self->purchaseCompleteEvent(std::string(R"({"status":)") + status +
                                                     R"(,"productId":"coin_5000"})");
        EXPECT_EQ(money(), before + coins.count) << status;
        EXPECT_EQ(alertText(), "Add " + std::to_string(coins.count) + " Coins!") << status;
        EXPECT_EQ(heard.bought, std::vector<std::string>{"coin_5000"}) << status;
    }
    const auto neigou = reportsWithTime("voltarro_neigou");
    ASSERT_EQ(neigou.size(), 4u);
    // A success is reported with action=3, while the report written when a buy begins has
    // action=1.
    EXPECT_EQ(neigou[0], "scenes=" + std::to_string(coins.tally_sence) + "&action=3&uptime=1773480600");
    const auto pays = payEvents();
    ASSERT_EQ(pays.size(), 4u);
    EXPECT_EQ(pays[0]["coins"], coins.count);
    // The cash is the sandbox price of coin_5000, not its number of coins.
    EXPECT_DOUBLE_EQ(pays[0]["cash"].get<double>(), 0.99);
    EXPECT_EQ(pays[0]["source"], 9);
}

TEST_F(PurchaseTest, AFailedPurchaseClosesTheLoadingScreenAndGrantsNothing) {
    // An empty status counts as a failure too, like the four codes.
    for (const char* status : {"201", "202", "203", "205", ""}) {
        // Opened anew in each round, because the failure before it closed the screen.
        game::UIManager::OpenView(game::ViewNames::LoadingViewModule, true);
        ASSERT_TRUE(loadingOpen());
        const int before = money();
        PurchaseManager::self->purchaseCompleteEvent(
            nlohmann::json{{"status", status}, {"productId", "coin_5000"}}.dump());
        EXPECT_FALSE(loadingOpen()) << status;
        EXPECT_EQ(money(), before) << status;
    }
    EXPECT_TRUE(heard.bought.empty());
    EXPECT_TRUE(reportsWithTime("voltarro_neigou").empty());
}

TEST_F(PurchaseTest, MalformedResultsAreLoggedAndGrantNothing) {
    // The "Pay success" line is expected at debug level, so the debug log is on for this test and
    // switched off again below.
    game::Utils::SetDebugLog(true);
    const int before = money();
    for (const char* result :
         {"{\"status\":\"100\",", "[\"100\"]", "{\"status\":\"100\",\"productId\":5000}"}) {
        engine::LogCapture log;
        PurchaseManager::self->purchaseCompleteEvent(result);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "JSon error")) << result;
        // The raw result is logged word for word even when it cannot be used, so a broken answer
        // can be traced from the log.
        EXPECT_TRUE(log.contains(engine::LogLevel::Debug, std::string("Pay success ") + result)) << result;
    }
    game::Utils::SetDebugLog(false);
    EXPECT_EQ(money(), before);
    EXPECT_TRUE(heard.bought.empty());
}

TEST_F(PurchaseTest, ASuccessForAProductOfNoRowOrWithoutCoinsGrantsNoCoins) {
    const int before = money();
    // The status alone is not enough: with no row for the id, the purchase is not even announced.
    PurchaseManager::self->purchaseCompleteEvent(R"({"status":"100","productId":"coin_999999"})");
    EXPECT_TRUE(heard.bought.empty());
    // The weekly pack's gifts come from its card; the purchase only announces itself.
    PurchaseManager::self->purchaseCompleteEvent(R"({"status":"100","productId":"weekly_pack_499"})");
    // Checked after both results, so neither the unknown id nor the pack has added coins.
    EXPECT_EQ(money(), before);
    EXPECT_EQ(heard.bought, std::vector<std::string>{"weekly_pack_499"});
    EXPECT_EQ(reportsWithTime("voltarro_neigou").size(), 1u);
}

TEST_F(PurchaseTest, StorePricesAreSavedOnlyForTheGamesOwnProducts) {
    engine::LogCapture log;
    // The first entry is a shop product with a text price, saved as it stands with its comma and
    // euro sign. The second is the name of another saved value and is refused. The third is a shop
    // product whose price is the number 7, refused for its type. Errors are expected for both, so
    // refusing one entry does not end the pass.
    PurchaseManager::self->GetAllProductPrice(
        R"([{"productId":"coin_50000","price":"4,99 €"},{"productId":"player_money","price":"999999"},)"
        R"({"productId":"coin_150000","price":7}])");
    EXPECT_EQ(game::PlayerDataModule::GetString("coin_50000", ""), "4,99 €");
    // Prices are saved under the bare product id, among the player's other saved values, so the id
    // has to be matched against the shop's products first.
    EXPECT_FALSE(game::PlayerDataModule::HasKey("player_money"))
        << "a store id never names another saved value";
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "player_money"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"price\" is not a text"));
}

TEST_F(PurchaseTest, TheSandboxPricesArriveAtStartUpAndPersist) {
    // The sandbox price 0.99 is saved as the text $0.99. The fallback "none" cannot be mistaken
    // for a price, so a value that was never saved shows in the failure.
    EXPECT_EQ(game::PlayerDataModule::GetString("coin_5000", "none"), "$0.99");
    EXPECT_EQ(game::PlayerDataModule::GetString("coin_150000", "none"), "$9.99");
    EXPECT_EQ(game::PlayerDataModule::GetString("weekly_pack_499", "none"), "$4.99");
}

TEST_F(PurchaseTest, ABuyConfirmedInTheSandboxStoreCreditsTheCoinsOnce) {
    const game::Product_neigou& pack = row("coin_50000");
    game::UIManager::OpenView(game::ViewNames::LoadingViewModule, true);
    const int before = money();
    PurchaseManager::self->BuyProduct("coin_50000");
    // Compared before the dialog is answered: beginning a buy writes one report by itself, with
    // action=1. The confirmed result adds the second one counted at the end.
    EXPECT_EQ(reportsWithTime("voltarro_neigou"),
              std::vector<std::string>{"scenes=" + std::to_string(pack.tally_sence) +
                                       "&action=1&uptime=1773480600"});
    sdk::SandboxStoreDialog* dialog = sdk::MarrowPurchaseUtils::Instance().CurrentDialog();
    ASSERT_NE(dialog, nullptr);
    testing_support::tapButton(*runtime, dialog->confirmButton());
    // Gives a repeated result time to arrive, which would credit the pack twice.
    runtime->stepFrames(3);
    EXPECT_EQ(money(), before + pack.count);
    EXPECT_EQ(heard.bought, std::vector<std::string>{"coin_50000"});
    EXPECT_EQ(reportsWithTime("voltarro_neigou").size(), 2u);
}

TEST_F(PurchaseTest, ABuyCancelledInTheSandboxStoreClosesTheLoadingScreen) {
    game::UIManager::OpenView(game::ViewNames::LoadingViewModule, true);
    const int before = money();
    PurchaseManager::self->BuyProduct("coin_5000");
    // No frames are stepped after this tap, so the loading screen must be closed by the time the
    // helper returns.
    testing_support::tapButton(*runtime,
                               sdk::MarrowPurchaseUtils::Instance().CurrentDialog()->cancelButton());
    EXPECT_FALSE(loadingOpen());
    EXPECT_EQ(money(), before);
    EXPECT_TRUE(heard.bought.empty());
}

TEST_F(PurchaseTest, ARefusedSecondPurchaseLeavesTheFirstOnesLoadingScreenUp) {
    const game::Product_neigou& pack = row("coin_50000");
    game::UIManager::OpenView(game::ViewNames::LoadingViewModule, true);
    PurchaseManager::self->BuyProduct("coin_50000");
    sdk::SandboxStoreDialog* first = sdk::MarrowPurchaseUtils::Instance().CurrentDialog();
    ASSERT_NE(first, nullptr);
    // Taken with the first dialog open and unanswered, so it serves both for the check that the
    // refusal pays nothing and for the later check of the first purchase's coins.
    const int before = money();
    {
        engine::LogCapture log;
        game::UIManager::OpenView(game::ViewNames::LoadingViewModule, true);
        // This buy fails while the first is still unanswered. A failure normally closes the
        // loading screen, but here the screen still belongs to the first purchase and must stay
        // up.
        PurchaseManager::self->BuyProduct("coin_5000"); // the store is still asking about the first
        runtime->stepFrames(3);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "is refused"));
    }
    EXPECT_TRUE(loadingOpen()) << "the first purchase is still in progress";
    EXPECT_EQ(money(), before);
    // The refusal neither closed nor replaced the first dialog, so its button still completes the
    // first purchase. The credit is that of coin_50000, and coin_5000 is never announced.
    testing_support::tapButton(*runtime, first->confirmButton());
    runtime->stepFrames(3);
    EXPECT_EQ(money(), before + pack.count);
    EXPECT_EQ(heard.bought, std::vector<std::string>{"coin_50000"});
    // The next failure, with nothing else in progress, closes the loading screen as ever.
    game::UIManager::OpenView(game::ViewNames::LoadingViewModule, true);
    // If the refused buy were still counted as in progress, this cancel would leave the loading
    // screen up.
    PurchaseManager::self->BuyProduct("coin_5000");
    testing_support::tapButton(*runtime,
                               sdk::MarrowPurchaseUtils::Instance().CurrentDialog()->cancelButton());
    EXPECT_FALSE(loadingOpen());
}
