/*
 * Plays purchases and product queries against the simulated store and checks the JSON answers it
 * sends back through its signals. Each test creates the run, then the listener, then connects the
 * store, so that no answer is missed. A purchase opens a dialog and stays unanswered until the
 * dialog is confirmed, cancelled or destroyed. Status 100 stands for a confirmed purchase, 201 for
 * one cancelled or refused and 202 for one made with no store connected.
 */
#include "SdkTestSupport.h"

#include "engine/core/Log.h"

using sdk::MarrowPurchaseUtils;
using sdk_testing::SdkRun;

namespace {

// The address the store accepts; the failing cases further down differ from it in scheme or in
// path.
constexpr const char* kEndpoint = "https://pay.example.com/globalpay/gpPay?protocolVer=";

// Collects each answer as parsed JSON; text that is not JSON makes parse throw. The callbacks hold
// this object's address, so it has to stay where it was built.
struct StoreAnswers {
    StoreAnswers()
        : purchase(MarrowPurchaseUtils::Instance().PurchaseComplete.Connect(
              [this](const std::string& json) { purchases.push_back(nlohmann::json::parse(json)); })),
          list(MarrowPurchaseUtils::Instance().ProductListReceived.Connect(
              [this](const std::string& json) { lists.push_back(nlohmann::json::parse(json)); })) {}
    // The order of these members matters: the lists are built before the connections that fill
    // them and destroyed after them.
    std::vector<nlohmann::json> purchases;
    std::vector<nlohmann::json> lists;
    sdk::SdkConnection purchase;
    sdk::SdkConnection list;
};

// The defaults make a connection that works, so a test names only the argument it wants to break.
void connect(const std::string& url = kEndpoint, const std::string& gameId = "1001") {
    MarrowPurchaseUtils::InitPurchaseSDK(url, "", "0", R"(["coin_5000","coin_50000"])", gameId, "", nullptr);
}

} // namespace

TEST(SandboxStore, ThePlayerConfirmsOrCancelsAndEachPurchaseIsAnsweredOnce) {
    struct Case {
        bool confirm;
        const char* status;
    };
    for (const Case c : {Case{true, "100"}, Case{false, "201"}}) {
        SdkRun run;
        StoreAnswers answers;
        connect();
        MarrowPurchaseUtils::Instance().buyProduct("coin_5000", "0", "0");
        sdk::SandboxStoreDialog* dialog = MarrowPurchaseUtils::Instance().CurrentDialog();
        ASSERT_NE(dialog, nullptr);
        // Frames pass without a tap to show that the dialog neither confirms nor cancels by
        // itself.
        run.runtime.stepFrames(5);
        EXPECT_TRUE(answers.purchases.empty()) << "the store waits for the player";
        run.tap(c.confirm ? dialog->confirmButton() : dialog->cancelButton());
        ASSERT_EQ(answers.purchases.size(), 1u);
        EXPECT_EQ(answers.purchases[0]["status"], c.status);
        EXPECT_EQ(answers.purchases[0]["productId"], "coin_5000");
        EXPECT_EQ(MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr);
        EXPECT_EQ(run.runtime.scene().find("SdkSandboxStore"), nullptr);
        // A few more frames would bring out a late second answer, for instance one sent as the
        // dialog is torn down.
        run.runtime.stepFrames(3);
        EXPECT_EQ(answers.purchases.size(), 1u) << "never answered twice";
    }
}

TEST(SandboxStore, APurchaseWhileTheDialogIsOpenIsRefusedWithoutTouchingTheFirst) {
    SdkRun run;
    StoreAnswers answers;
    connect();
    MarrowPurchaseUtils::Instance().buyProduct("coin_5000", "0", "0");
    sdk::SandboxStoreDialog* first = MarrowPurchaseUtils::Instance().CurrentDialog();
    MarrowPurchaseUtils::Instance().buyProduct("coin_50000", "0", "0");
    // The refusal comes with the next frame while the first dialog stays open, so it is answered
    // ahead of the earlier purchase.
    run.runtime.step();
    ASSERT_EQ(answers.purchases.size(), 1u);
    EXPECT_EQ(answers.purchases[0]["status"], "201");
    EXPECT_EQ(answers.purchases[0]["productId"], "coin_50000");
    first->Confirm();
    // A repeated confirmation must not pay twice: the total stays at one refusal and one success.
    first->Confirm();
    ASSERT_EQ(answers.purchases.size(), 2u);
    EXPECT_EQ(answers.purchases[1]["status"], "100");
    EXPECT_EQ(answers.purchases[1]["productId"], "coin_5000");
}

TEST(SandboxStore, ADialogTakenAwayCancelsItsPurchaseOnce) {
    SdkRun run;
    StoreAnswers answers;
    connect();
    // This product is not among the ids handed over in connect(), yet it opens a dialog: that list
    // does not limit what can be bought.
    MarrowPurchaseUtils::Instance().buyProduct("weekly_pack_499", "0", "0");
    // Neither button is pressed; losing the dialog's object has to count as a cancel, or the buyer
    // would wait forever.
    run.runtime.scene().destroy(&MarrowPurchaseUtils::Instance().CurrentDialog()->gameObject());
    run.runtime.stepFrames(2);
    ASSERT_EQ(answers.purchases.size(), 1u);
    EXPECT_EQ(answers.purchases[0]["status"], "201");
}

TEST(SandboxStore, WithoutAStoreEveryPurchaseFailsOnTheNextFrame) {
    struct Case {
        sdk::SdkMode mode;
        std::string url;
        std::string gameId;
        const char* product;
        const char* status;
    };
    // Each row breaks one thing: the mode, the scheme, the path, the game id, the product. The id
    // 10011 begins with the valid 1001, so a comparison by prefix would let it through. In the
    // last row the store is connected and only the product is unknown, hence 201 in place of 202.
    const Case cases[] = {
        {sdk::SdkMode::None, kEndpoint, "1001", "coin_5000", "202"},
        {sdk::SdkMode::Simulated, "http://pay.example.com/globalpay/gpPay?protocolVer=", "1001", "coin_5000",
         "202"},
        {sdk::SdkMode::Simulated, "https://pay.example.com/other", "1001", "coin_5000", "202"},
        {sdk::SdkMode::Simulated, kEndpoint, "10011", "coin_5000", "202"},
        {sdk::SdkMode::Simulated, kEndpoint, "1001", "coin_unknown", "201"},
    };
    for (const Case& c : cases) {
        SdkRun run(c.mode);
        StoreAnswers answers;
        engine::LogCapture log;
        connect(c.url, c.gameId);
        MarrowPurchaseUtils::Instance().buyProduct(c.product, "0", "0");
        EXPECT_EQ(MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr);
        // The answer must not arrive while buyProduct is still running; it is delivered by the
        // frames stepped next.
        EXPECT_TRUE(answers.purchases.empty()) << "not inside the call";
        run.runtime.stepFrames(2);
        ASSERT_EQ(answers.purchases.size(), 1u) << c.url;
        EXPECT_EQ(answers.purchases[0]["status"], c.status) << c.url;
        EXPECT_EQ(answers.purchases[0]["productId"], c.product);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "SDK store"));
    }
}

TEST(SandboxStore, TheProductListCarriesTheSandboxPrices) {
    SdkRun run;
    StoreAnswers answers;
    connect();
    MarrowPurchaseUtils::Instance().requestProducts(R"(["coin_5000","weekly_pack_499","coin_nowhere"])");
    run.runtime.step();
    ASSERT_EQ(answers.lists.size(), 1u);
    const nlohmann::json& list = answers.lists[0];
    ASSERT_EQ(list.size(), 2u) << "a product the store does not sell is left out";
    EXPECT_EQ(list[0]["productId"], "coin_5000");
    EXPECT_EQ(list[0]["price"], "$0.99");
    // A micro is a millionth of the currency unit, so $0.99 is 0.99 * 1,000,000 = 990000.
    EXPECT_DOUBLE_EQ(list[0]["price_amount_micros"].get<double>(), 990000.0);
    EXPECT_EQ(list[0]["price_currency_code"], "USD");
    EXPECT_EQ(list[1]["price"], "$4.99");
}

TEST(SandboxStore, AProductListThatIsNotAJsonArrayIsRefused) {
    SdkRun run;
    StoreAnswers answers;
    connect();
    engine::LogCapture log;
    MarrowPurchaseUtils::Instance().requestProducts("coin_5000,coin_50000");
    // A valid request is answered within one frame, so two frames without a list show that the bad
    // one is dropped and not merely late.
    run.runtime.stepFrames(2);
    EXPECT_TRUE(answers.lists.empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "needs a JSON array of product ids"));
}
