/*
 * Passes advert requests to the ad SDK and game events to the analytics SDK. Showing an advert
 * first records its placement in a static member, because the SDK's closing callback does not
 * carry one; the callback reads the member to report the advert and, for a video watched to the
 * end, to tell the screens which placement earned its reward. awake has to run before the first
 * advert, since it connects those callbacks.
 */
#include "game/services/SDKManager.h"

#include "engine/app/Runtime.h"
#include "game/data/PlayerModel.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"
#include "game/frame/TallyManager.h"
#include "game/frame/Utils.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/MarrowUtils.h"
#include "sdk/QnlAnalyticsManager.h"
#include "sdk/SdkIntegrateManager.h"

#include <fmt/format.h>

namespace game {

SDKManager* SDKManager::self = nullptr;

namespace {

// The upgrade count that goes along with the reports; 0 while there is no player model.
int skillPoint() {
    return PlayerModel::self ? PlayerModel::self->SkillPoint : 0;
}

bool online() {
    return engine::device().reachability() != engine::Reachability::NotReachable;
}

} // namespace

void SDKManager::awake() {
    self = this;
    // These members are static and outlive the component, so a new instance clears what an earlier
    // one left behind.
    mAdsScenes = AdsScenes::None;
    mInterstitialAdScenes = 0;
    sdk::QnlAnalyticsManager::Initialize();
    sdk::QnlAnalyticsManager::track();
    sdk::MarrowUtils::Initialize();
    sdk::SdkIntegrateManager::OPEN_AD_TEST_VIEW = false;
    sdk::SdkIntegrateManager::Initialize();
    sdk::MarrowAdsManager& ads = sdk::MarrowAdsManager::Instance();
    // Connected after the SDKs are initialised. The handlers capture this component, which is why
    // onDestroy disconnects them.
    m_rewardedClosed =
        ads.RewardedVideoClosed.Connect([this](bool watched) { OnRewardedVideoClosed(watched); });
    m_interstitialClosed = ads.InterstitialClosed.Connect([this] { OnInterstitialClosed(); });
}

void SDKManager::onDestroy() {
    m_rewardedClosed.Disconnect();
    m_interstitialClosed.Disconnect();
    // Leaves the pointer alone when another instance has already replaced this one.
    if (self == this) {
        self = nullptr;
    }
}

bool SDKManager::IsRewardedVideoReady() {
    // The connection is tested first, so a video the SDK already holds is not offered while the
    // device is offline.
    return online() && sdk::MarrowAdsManager::Instance().IsRewardedVideoReady();
}

bool SDKManager::IsInterstitialReady() {
    return online() && sdk::MarrowAdsManager::Instance().IsInterstitialReady();
}

void SDKManager::ReportAds(int scenes, int action) {
    // Scene 3, action 1 and 7 upgrades give "scenes=3&action=1&source=7".
    TallyManager::Report(TallyManager::voltarro_ads,
                         fmt::format("scenes={0}&action={1}&source={2}", scenes, action, skillPoint()));
}

void SDKManager::ShowRewardedVideoAd(AdsScenes scenes) {
    // Set before the SDK is called, because OnRewardedVideoClosed takes the placement from here. A
    // second request before the close would replace it.
    mAdsScenes = scenes;
    ReportAds(static_cast<int>(scenes), AdsAction::Requested);
    sdk::MarrowAdsManager::Instance().ShowRewardedVideoAd(static_cast<int>(scenes), 0, 0, 0);
    Utils::Log(fmt::format("ShowRewardedVideoAd = {}", AdsScenesName(scenes)));
    Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_RewardVideo_Show>(scenes);
}

void SDKManager::ShowInterstitialAd(int sences) {
    mInterstitialAdScenes = sences;
    sdk::MarrowAdsManager::Instance().ShowInterstitialAd(sences, 0, 0, 0);
    ReportAds(sences, AdsAction::Requested);
}

void SDKManager::OnRewardedVideoClosed(bool isCompele) {
    // Copied first, since the member is reset before the report and the event need it.
    const AdsScenes scenes = mAdsScenes;
    // Cleared before anyone hears of it: a screen that asks for the next video from its reward
    // handler gets its own placement kept.
    mAdsScenes = AdsScenes::None;
    // A video closed early sends neither the report nor the event, so a waiting screen hears
    // nothing and grants nothing.
    if (isCompele) {
        ReportAds(static_cast<int>(scenes), AdsAction::Finished);
        Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_RewardVideo_Close>(scenes);
    }
}

void SDKManager::OnInterstitialClosed() {
    // Relies on the placement kept by ShowInterstitialAd; unlike the rewarded one it stays set
    // after the close.
    ReportAds(mInterstitialAdScenes, AdsAction::Finished);
}

void SDKManager::trackAnalyticsEvent(AnalyticsEventId id) {
    sdk::QnlAnalyticsManager::TrackEvent(std::string(AnalyticsEventIdName(id)));
}

void SDKManager::trackAnalyticsEvent(AnalyticsEventId id, const std::string& label) {
    sdk::QnlAnalyticsManager::TrackEvent(std::string(AnalyticsEventIdName(id)), label);
}

void SDKManager::ReportLevelMessage(int level, GameState state) {
    using Level = sdk::QnlAnalyticsManager::LevelEvent;
    // Any state other than start and finish is reported as a failure.
    const Level event = state == GameState::start    ? Level::Start
                        : state == GameState::finish ? Level::Finish
                                                     : Level::Fail;
    sdk::QnlAnalyticsManager::ReportLevel(event, std::to_string(level));
}

void SDKManager::ReportUserLevel() {
    // A player without upgrades, or no player model at all, reports level 1.
    sdk::QnlAnalyticsManager::SetUserLevel(skillPoint() + 1);
}

void SDKManager::ReportXiaohaoJinbi(int price, const std::string& item) {
    sdk::QnlAnalyticsManager::Use(item, 1, price);
}

void SDKManager::ReporAddCoin(int coinNum, int source) {
    sdk::QnlAnalyticsManager::Bonus(coinNum, source);
}

} // namespace game
