/*
 * Checks that releasing the SDK layer takes its process-wide singletons back to the state a first
 * start finds. Each scenario builds an SdkRun, whose constructor starts the layer and whose
 * destructor releases it. One test asks the parts, after a release, whether they are still
 * started. The other runs the same probe twice in one process, leaves the first run in disorder
 * and compares what the two runs saw, so an overlay, dialog, review count or order number carried
 * over would show.
 */
#include "SdkTestSupport.h"

#include "sdk/MarrowNativeUtil.h"
#include "sdk/MarrowUtils.h"
#include "sdk/QnlAnalyticsManager.h"

#include <optional>

using sdk::MarrowAdsManager;
using sdk::MarrowPurchaseUtils;
using sdk_testing::SdkRun;

namespace {

constexpr const char* kEndpoint = "https://pay.example.com/globalpay/gpPay?protocolVer=";

// What one start of the SDK layer shows: when the first advert is ready, and the order id of the
// first purchase confirmed in the sandbox store.
struct FirstStart {
    // The defaults are the opposite of what a good start gives, so a field that is never filled in
    // fails its check instead of passing by luck.
    bool readyAtOnce = true;
    bool readyAfterLoading = false;
    bool overlayOrDialogLeft = true;
    int reviewRequests = -1;
    std::string firstOrder;
};

// Starts the layer, looks at it, then leaves it untidy for the quit when `untidy`: an advert on
// screen, a purchase waiting for the player, a review asked for.
FirstStart startAndLook(bool untidy) {
    SdkRun run;
    FirstStart seen;
    MarrowAdsManager& ads = MarrowAdsManager::Instance();
    MarrowPurchaseUtils& store = MarrowPurchaseUtils::Instance();
    // Read before this run shows or buys anything, so whatever is found here was left by an
    // earlier start.
    seen.overlayOrDialogLeft = ads.CurrentOverlay() != nullptr || store.CurrentDialog() != nullptr;
    seen.reviewRequests = sdk::MarrowNativeUtil::Instance().reviewRequests();
    seen.readyAtOnce = ads.IsRewardedVideoReady();
    run.runtime.stepSeconds(sdk::SdkSettings::Get().adLoadSeconds + 0.05f);
    seen.readyAfterLoading = ads.IsRewardedVideoReady();

    std::optional<nlohmann::json> answer;
    // Declared after `answer`, which the handler writes by reference, so the connection is
    // destroyed before it.
    const sdk::SdkConnection heard = store.PurchaseComplete.Connect(
        [&](const std::string& json) { answer = nlohmann::json::parse(json); });
    MarrowPurchaseUtils::InitPurchaseSDK(kEndpoint, "", "0", R"(["coin_5000"])", "1001", "", nullptr);
    store.buyProduct("coin_5000", "0", "0");
    EXPECT_NE(store.CurrentDialog(), nullptr);
    if (store.CurrentDialog()) {
        run.tap(store.CurrentDialog()->confirmButton());
    }
    seen.firstOrder = answer ? answer->value("orderId", "") : "";

    // Nothing opened here is answered or closed. `run` is destroyed on return, and its destructor
    // releases the layer with the advert and the second purchase still open.
    if (untidy) {
        ads.ShowRewardedVideoAd(3, 0, 0, 0);
        EXPECT_NE(ads.CurrentOverlay(), nullptr);
        store.buyProduct("coin_5000", "0", "0");
        EXPECT_NE(store.CurrentDialog(), nullptr);
        sdk::MarrowNativeUtil::Instance().pullupAppReview();
    }
    return seen;
}

TEST(SdkIntegrateManager, AReleaseLeavesTheLayerAsBeforeItsFirstStart) {
    {
        SdkRun run;
        sdk::MarrowUtils::Initialize();
        sdk::QnlAnalyticsManager::Initialize();
        MarrowPurchaseUtils::InitPurchaseSDK(kEndpoint, "", "0", R"(["coin_5000"])", "1001", "", nullptr);
        // Without this, a store that never started would pass the check after the release.
        ASSERT_TRUE(MarrowPurchaseUtils::Instance().storeReady());
    }
    // Read once the inner scope has destroyed the run.
    const std::vector<std::pair<const char*, bool>> started = {
        {"the layer", sdk::SdkIntegrateManager::IsInitialized()},
        {"the adverts", MarrowAdsManager::Instance().initialized()},
        {"the reports", sdk::MarrowUtils::Instance().initialized()},
        {"the analytics", sdk::QnlAnalyticsManager::IsInitialized()},
        {"the store", MarrowPurchaseUtils::Instance().storeReady()},
    };
    for (const auto& [what, on] : started) {
        EXPECT_FALSE(on) << what << " still started after the release";
    }
}

TEST(SdkIntegrateManager, AStartAfterAnUntidyQuitSeesWhatTheFirstStartSaw) {
    const FirstStart first = startAndLook(true);
    // The first run is held to fixed values, so the comparison below cannot succeed by two runs
    // being wrong in the same way.
    EXPECT_FALSE(first.readyAtOnce) << "the adverts load first";
    EXPECT_TRUE(first.readyAfterLoading);
    EXPECT_EQ(first.firstOrder, "SANDBOX.000001");

    const FirstStart again = startAndLook(false);
    EXPECT_FALSE(again.overlayOrDialogLeft) << "no advert or store dialog of the earlier start";
    EXPECT_EQ(again.reviewRequests, 0);
    EXPECT_EQ(again.readyAtOnce, first.readyAtOnce);
    EXPECT_EQ(again.readyAfterLoading, first.readyAfterLoading);
    // An order counter that outlived the release would give a number above SANDBOX.000001 here.
    EXPECT_EQ(again.firstOrder, first.firstOrder) << "orders are numbered from the start again";
}

} // namespace
