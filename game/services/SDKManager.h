#pragma once

#include "engine/scene/Component.h"
#include "game/frame/AdsScenes.h"
#include "game/services/AnalyticsEventId.h"
#include "sdk/SdkEvent.h"

#include <string>

namespace game {

// The game's facade for adverts and analytics events. A screen asks whether a rewarded video is
// ready, requests it with its placement, and grants its reward when CC_RewardVideo_Close arrives
// carrying that placement; a video closed early grants nothing.
class SDKManager : public engine::Component {
public:
    static SDKManager* self;
    // The placement of the rewarded video in progress; None when there is none.
    static inline AdsScenes mAdsScenes = AdsScenes::None;
    static inline int mInterstitialAdScenes = 0;

    void awake() override;
    void onDestroy() override;

    // True when the device is online and the ad SDK has a video ready.
    static bool IsRewardedVideoReady();
    static void ShowRewardedVideoAd(AdsScenes scenes);
    static bool IsInterstitialReady();
    static void ShowInterstitialAd(int sences);

    // The ad SDK's callbacks.
    void OnRewardedVideoClosed(bool isCompele);
    void OnInterstitialClosed();

    static void trackAnalyticsEvent(AnalyticsEventId id);
    static void trackAnalyticsEvent(AnalyticsEventId id, const std::string& label);
    // The analytics level event: started, finished or failed, with the level as decimal text.
    static void ReportLevelMessage(int level, GameState state);
    // The analytics user level: upgrades bought + 1.
    static void ReportUserLevel();
    static void ReportXiaohaoJinbi(int price, const std::string& item);
    static void ReporAddCoin(int coinNum, int source);

    // "scenes={0}&action={1}&source={2}" into "voltarro_ads", the source being the upgrades bought.
    static void ReportAds(int scenes, int action);

private:
    sdk::SdkConnection m_rewardedClosed;
    sdk::SdkConnection m_interstitialClosed;
};

} // namespace game
