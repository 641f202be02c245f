/*
 * Checks how SDKManager takes an advert from ready to shown to closed, and what it sends out on
 * the way. The tests that drive it build a ServicesRun, and those that show an advert first step
 * frames until one has loaded. Results are read from three sides: the events the recorder caught,
 * SDKManager's static placement fields, and the report texts read back from the data folder.
 */
#include "ServicesTestSupport.h"

#include "engine/core/Log.h"
#include "game/frame/Utils.h"
#include "sdk/MarrowAdsManager.h"

using game::AdsScenes;
using game::LocalMessageType;
using game::SDKManager;
using services_testing::ServicesRun;

namespace {

// Loading takes frames, so this steps up to 600 of them and stops as soon as a video is ready. A
// failed assertion here returns from this helper only; the calling test runs on.
void waitForRewardedVideo(ServicesRun& run) {
    for (int i = 0; i < 600 && !SDKManager::IsRewardedVideoReady(); ++i) {
        run.runtime.step();
    }
    ASSERT_TRUE(SDKManager::IsRewardedVideoReady());
}

sdk::AdOverlay* overlay() {
    return sdk::MarrowAdsManager::Instance().CurrentOverlay();
}

} // namespace

TEST(SDKManager, AWatchedVideoReportsOnceAndDeliversItsPlacementOnce) {
    ServicesRun run;
    run.player->SkillPoint = 7;
    std::vector<AdsScenes> hubShows;
    run.hub->AddObserver<LocalMessageType::CC_RewardVideo_Show>(
        &run, [&](AdsScenes placement) { hubShows.push_back(placement); });
    waitForRewardedVideo(run);

    SDKManager::ShowRewardedVideoAd(AdsScenes::DouableResult);
    EXPECT_EQ(SDKManager::mAdsScenes, AdsScenes::DouableResult);
    EXPECT_EQ(hubShows, std::vector<AdsScenes>{AdsScenes::DouableResult}) << "the music pauses";
    EXPECT_EQ(run.recorder.payloads<LocalMessageType::CC_RewardVideo_Show>(),
              std::vector<AdsScenes>{AdsScenes::DouableResult});
    ASSERT_NE(overlay(), nullptr);

    // 5.2 seconds count as watched, while the 2 seconds in the next test do not. The close event
    // must still be missing here, because the reward follows the tap on the close button, not the
    // time.
    run.runtime.stepSeconds(5.2f);
    EXPECT_TRUE(run.recorder.payloads<LocalMessageType::CC_RewardVideo_Close>().empty());
    run.tap(overlay()->closeButton());
    run.runtime.stepFrames(3);

    EXPECT_EQ(run.recorder.payloads<LocalMessageType::CC_RewardVideo_Close>(),
              std::vector<AdsScenes>{AdsScenes::DouableResult});
    EXPECT_EQ(SDKManager::mAdsScenes, AdsScenes::None);
    // The run's clock stands at 2026-03-14 09:30:00 UTC, which is 1773480600 in Unix seconds.
    // Action 3 goes out on showing and action 4 after a watched video; source=7 is the SkillPoint
    // set above.
    const std::string uptime = "&uptime=1773480600";
    EXPECT_EQ(run.reports("voltarro_ads"), (std::vector<std::string>{"scenes=3&action=3&source=7" + uptime,
                                                                     "scenes=3&action=4&source=7" + uptime}));
}

TEST(SDKManager, AVideoClosedEarlyGrantsNothingAndClearsThePlacement) {
    ServicesRun run;
    waitForRewardedVideo(run);
    SDKManager::ShowRewardedVideoAd(AdsScenes::DouableResult);
    run.runtime.stepSeconds(2.0f);
    run.tap(overlay()->closeButton());
    run.runtime.stepFrames(3);

    EXPECT_TRUE(run.recorder.payloads<LocalMessageType::CC_RewardVideo_Close>().empty());
    EXPECT_EQ(SDKManager::mAdsScenes, AdsScenes::None);
    const auto ads = run.reports("voltarro_ads");
    ASSERT_EQ(ads.size(), 1u) << "only the request";
    // rfind from position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix.
    EXPECT_EQ(ads[0].rfind("scenes=3&action=3&", 0), 0u);
}

TEST(SDKManager, AVideoNeedsTheNetworkAndAnAdvertLoaded) {
    ServicesRun run;
    EXPECT_FALSE(SDKManager::IsRewardedVideoReady()) << "still loading";
    waitForRewardedVideo(run);
    EXPECT_TRUE(SDKManager::IsInterstitialReady());
    // The loaded adverts outlast the lost connection: readiness drops and returns at once, with no
    // frame stepped in between.
    run.runtime.device().setReachability(engine::Reachability::NotReachable);
    EXPECT_FALSE(SDKManager::IsRewardedVideoReady());
    EXPECT_FALSE(SDKManager::IsInterstitialReady());
    run.runtime.device().setReachability(engine::Reachability::ViaCarrier);
    EXPECT_TRUE(SDKManager::IsRewardedVideoReady());
}

TEST(SDKManager, WithoutAdvertsNothingIsEverReady) {
    ServicesRun run(sdk::SdkMode::None);
    run.runtime.stepSeconds(10);
    EXPECT_FALSE(SDKManager::IsRewardedVideoReady());
    EXPECT_FALSE(SDKManager::IsInterstitialReady());
}

TEST(SDKManager, AnInterstitialReportsItsPlacementWhenShownAndWhenClosed) {
    ServicesRun run;
    waitForRewardedVideo(run);
    SDKManager::ShowInterstitialAd(101);
    EXPECT_EQ(SDKManager::mInterstitialAdScenes, 101);
    // No time is stepped before the tap: an interstitial closed straight away still reports action
    // 4.
    run.tap(overlay()->closeButton());
    const auto ads = run.reports("voltarro_ads");
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0], "scenes=101&action=3&source=0&uptime=1773480600");
    EXPECT_EQ(ads[1], "scenes=101&action=4&source=0&uptime=1773480600");
    EXPECT_TRUE(run.recorder.payloads<LocalMessageType::CC_RewardVideo_Close>().empty());
}

TEST(SDKManager, TheDebugLogNamesThePlacement) {
    ServicesRun run;
    waitForRewardedVideo(run);
    game::Utils::SetDebugLog(true);
    engine::LogCapture log;
    SDKManager::ShowRewardedVideoAd(AdsScenes::level3Ad_2);
    // Switched off before the check, since the flag is set through a static call and does not
    // belong to the run.
    game::Utils::SetDebugLog(false);
    EXPECT_TRUE(log.contains(engine::LogLevel::Debug, "ShowRewardedVideoAd = level3Ad_2"));
}

TEST(SDKManager, AnalyticsEventsGoOutUnderTheirNames) {
    ServicesRun run;
    run.player->SkillPoint = 4;
    SDKManager::trackAnalyticsEvent(game::AnalyticsEventId::level_num);
    SDKManager::trackAnalyticsEvent(game::AnalyticsEventId::Add_coin_ads, "buy");
    SDKManager::ReportLevelMessage(12, game::GameState::finish);
    SDKManager::ReportUserLevel();

    std::vector<nlohmann::json> events;
    // The entries are parsed anew for this call, so erasing fields changes no log. The two fields
    // go so that whole objects can be compared.
    for (auto& e : run.analytics()) {
        if (e["event"] != "session_start") {
            e.erase("utc");
            e.erase("type");
            events.push_back(e);
        }
    }
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], (nlohmann::json{{"event", "custom"}, {"name", "level_num"}}));
    EXPECT_EQ(events[1], (nlohmann::json{{"event", "custom"}, {"name", "Add_coin_ads"}, {"label", "buy"}}));
    EXPECT_EQ(events[2], (nlohmann::json{{"event", "level_finish"}, {"level", "12"}}));
    // SkillPoint 4 is reported as level 5, a number, whereas the finished level above is the text
    // "12".
    EXPECT_EQ(events[3], (nlohmann::json{{"event", "user_level"}, {"level", 5}}));
}

TEST(SDKManager, EveryPlacementHasItsMemberName) {
    EXPECT_EQ(game::AdsScenesName(AdsScenes::None), "None");
    EXPECT_EQ(game::AdsScenesName(AdsScenes::DouableResult), "DouableResult");
    EXPECT_EQ(game::AdsScenesName(AdsScenes::Bulletproof), "Bulletproof");
    EXPECT_EQ(game::AdsScenesName(AdsScenes::level4Ad_3), "level4Ad_3");
    EXPECT_EQ(game::AdsScenesName(static_cast<AdsScenes>(17)), "");
}
