/*
 * Drives the simulated adverts through loading, showing, counting down, closing and reporting. The
 * run steps the time that loading and the countdown need, and CloseLog hears the manager's two
 * close signals. A rewarded request is answered by one close, true if the countdown had ended and
 * false otherwise, even when the page was destroyed from outside or could not be shown. Loading
 * starts over after a showing, so a second advert has to be waited for. The last test covers the
 * mode without adverts.
 */
#include "SdkTestSupport.h"

#include "engine/core/Log.h"

using sdk::AdOverlay;
using sdk::MarrowAdsManager;
using sdk_testing::SdkRun;

namespace {

// Records every close the ad manager reports.
struct CloseLog {
    // The handlers write through `this`, so a CloseLog must stay where it was built. Tests declare
    // it after the SdkRun, so it is gone before the layer is released.
    CloseLog()
        : rewarded(MarrowAdsManager::Instance().RewardedVideoClosed.Connect(
              [this](bool w) { watched.push_back(w); })),
          interstitial(MarrowAdsManager::Instance().InterstitialClosed.Connect([this] { ++interstitials; })) {
    }
    std::vector<bool> watched;
    int interstitials = 0;
    // The connections come after the fields their handlers write, so they are made later and
    // destroyed earlier than those fields.
    sdk::SdkConnection rewarded;
    sdk::SdkConnection interstitial;
};

// Returns at once if a video is ready. A failed ASSERT leaves only this helper, so the calling
// test carries on with the failure recorded.
void waitUntilRewardedReady(SdkRun& run) {
    // The cap of 600 frames turns an advert that never loads into a failure instead of an endless
    // loop.
    for (int i = 0; i < 600 && !MarrowAdsManager::Instance().IsRewardedVideoReady(); ++i) {
        run.runtime.step();
    }
    ASSERT_TRUE(MarrowAdsManager::Instance().IsRewardedVideoReady());
}

} // namespace

TEST(SimulatedAds, AdvertsBecomeReadyAMomentAfterStartUpAndAfterEachShowing) {
    SdkRun run;
    MarrowAdsManager& ads = MarrowAdsManager::Instance();
    EXPECT_FALSE(ads.IsRewardedVideoReady()) << "still loading at start-up";
    EXPECT_FALSE(ads.IsInterstitialReady());
    // The extra 0.05 s puts the check past the load time and not right on its edge.
    run.runtime.stepSeconds(sdk::SdkSettings::Get().adLoadSeconds + 0.05f);
    EXPECT_TRUE(ads.IsRewardedVideoReady());
    EXPECT_TRUE(ads.IsInterstitialReady());

    ads.ShowRewardedVideoAd(3, 0, 0, 0);
    ASSERT_NE(ads.CurrentOverlay(), nullptr);
    EXPECT_FALSE(ads.IsRewardedVideoReady()) << "nothing else is ready while an advert plays";
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.CurrentOverlay()->Close();
    EXPECT_FALSE(ads.IsRewardedVideoReady()) << "the next advert loads first";
    run.runtime.stepSeconds(sdk::SdkSettings::Get().adLoadSeconds + 0.05f);
    EXPECT_TRUE(ads.IsRewardedVideoReady());
}

TEST(SimulatedAds, ClosingAfterTheCountdownIsWatchedAndBeforeItIsClosedEarly) {
    struct Case {
        float secondsBeforeClose;
        bool watched;
    };
    // The cases lie on both sides of the 5 s countdown: 5.2 s is past it and counts as watched,
    // while 2.0 s and a close with no time stepped do not. Each case has its own run, so no advert
    // or loading time carries over from the one before.
    for (const Case c : {Case{5.2f, true}, Case{2.0f, false}, Case{0.0f, false}}) {
        SdkRun run;
        CloseLog closes;
        waitUntilRewardedReady(run);
        MarrowAdsManager::Instance().ShowRewardedVideoAd(3, 0, 0, 0);
        AdOverlay* overlay = MarrowAdsManager::Instance().CurrentOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->placement(), 3);
        run.runtime.stepSeconds(c.secondsBeforeClose);
        EXPECT_TRUE(closes.watched.empty()) << "nothing is reported while the advert plays";
        // The tap ends the showing and its page, so the checks after it ask the manager and the
        // scene and leave `overlay` alone.
        run.tap(overlay->closeButton());
        ASSERT_EQ(closes.watched.size(), 1u) << c.secondsBeforeClose;
        EXPECT_EQ(closes.watched[0], c.watched) << c.secondsBeforeClose;
        EXPECT_EQ(MarrowAdsManager::Instance().CurrentOverlay(), nullptr);
        EXPECT_EQ(run.runtime.scene().find("SdkAdOverlay"), nullptr) << "the page is gone";
    }
}

TEST(SimulatedAds, TheCountdownRunsOnRealTimeAndTellsThePlayerWhenTheRewardIsEarned) {
    SdkRun run;
    CloseLog closes;
    waitUntilRewardedReady(run);
    // A countdown fed by scaled time would stand still here, and the text would never reach the
    // earned state.
    run.runtime.scene().time().setTimeScale(0); // a paused battle
    MarrowAdsManager::Instance().ShowRewardedVideoAd(5, 0, 0, 0);
    AdOverlay* overlay = MarrowAdsManager::Instance().CurrentOverlay();
    run.runtime.step();
    EXPECT_EQ(overlay->countdownText(), "Reward in 5 s");
    // The 0.1 s over the countdown keeps the check off its exact end.
    run.runtime.stepSeconds(5.1f);
    EXPECT_EQ(overlay->countdownText(), "Reward earned");
    run.tap(overlay->closeButton());
    EXPECT_EQ(closes.watched, std::vector<bool>{true});
}

TEST(SimulatedAds, EachShowingReportsExactlyOneClose) {
    SdkRun run;
    CloseLog closes;
    waitUntilRewardedReady(run);
    MarrowAdsManager::Instance().ShowRewardedVideoAd(3, 0, 0, 0);
    AdOverlay* overlay = MarrowAdsManager::Instance().CurrentOverlay();
    run.runtime.stepSeconds(5.5f);
    // The countdown ended at 5 s, so this close reports true. The second call, with no frame
    // between them, must add nothing to the list.
    overlay->Close();
    overlay->Close(); // a second press in the same frame
    // Gives a late duplicate a few frames to show up before the list is compared.
    run.runtime.stepFrames(3);
    EXPECT_EQ(closes.watched, std::vector<bool>{true});

    // A page taken away by something else still ends its showing once, as not watched.
    waitUntilRewardedReady(run);
    MarrowAdsManager::Instance().ShowRewardedVideoAd(4, 0, 0, 0);
    // Takes the page's object out of the scene without calling Close. The list then grows from one
    // true to true and false, so a caller waiting for an answer still gets one.
    run.runtime.scene().destroy(&MarrowAdsManager::Instance().CurrentOverlay()->gameObject());
    run.runtime.stepFrames(2);
    EXPECT_EQ(closes.watched, (std::vector<bool>{true, false}));
}

TEST(SimulatedAds, AVideoThatCannotBeShownIsReportedNotWatchedOnTheNextFrame) {
    SdkRun run;
    CloseLog closes;
    engine::LogCapture log;
    // No frame has been stepped since the start, so no video has loaded. The answer comes one
    // frame later, so the caller is not called back before its own call has returned.
    MarrowAdsManager::Instance().ShowRewardedVideoAd(9, 0, 0, 0); // still loading
    EXPECT_TRUE(closes.watched.empty()) << "not inside the call";
    EXPECT_EQ(MarrowAdsManager::Instance().CurrentOverlay(), nullptr);
    run.runtime.step();
    EXPECT_EQ(closes.watched, std::vector<bool>{false});
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no rewarded video is ready"));
}

TEST(SimulatedAds, AnInterstitialClosesOnceWhateverTheCountdown) {
    SdkRun run;
    CloseLog closes;
    run.runtime.stepSeconds(sdk::SdkSettings::Get().adLoadSeconds + 0.05f);
    ASSERT_TRUE(MarrowAdsManager::Instance().IsInterstitialReady());
    MarrowAdsManager::Instance().ShowInterstitialAd(102, 0, 0, 0);
    AdOverlay* overlay = MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->kind(), sdk::AdKind::Interstitial);
    // Tapped with no time stepped. An interstitial has no reward to earn, so the close goes to its
    // own signal and the rewarded list stays empty.
    run.tap(overlay->closeButton());
    EXPECT_EQ(closes.interstitials, 1);
    EXPECT_TRUE(closes.watched.empty());
}

TEST(NoAds, NoAdvertIsEverReady) {
    SdkRun run(sdk::SdkMode::None);
    CloseLog closes;
    run.runtime.stepSeconds(10);
    EXPECT_FALSE(MarrowAdsManager::Instance().IsRewardedVideoReady());
    EXPECT_FALSE(MarrowAdsManager::Instance().IsInterstitialReady());
    // The two requests differ in this mode: a rewarded video that cannot play is still answered
    // with false, while an interstitial that cannot play reports nothing.
    MarrowAdsManager::Instance().ShowRewardedVideoAd(3, 0, 0, 0);
    MarrowAdsManager::Instance().ShowInterstitialAd(100, 0, 0, 0);
    run.runtime.stepFrames(2);
    EXPECT_EQ(MarrowAdsManager::Instance().CurrentOverlay(), nullptr);
    EXPECT_EQ(closes.watched, std::vector<bool>{false});
    EXPECT_EQ(closes.interstitials, 0);
}
