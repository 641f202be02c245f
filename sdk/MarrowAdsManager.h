#pragma once

#include "engine/core/Object.h"
#include "sdk/AdOverlay.h"
#include "sdk/SdkEvent.h"

namespace engine {
class Scene;
}

namespace sdk {

// The ad-mediation SDK: rewarded and interstitial adverts.
// In the simulated mode each kind becomes ready `adLoadSeconds` (settings) after start-up and after
// each showing, and a showing is the AdOverlay page. In the mode "none" no advert is ever ready.
// Every rewarded video asked for ends in exactly one rewarded-video-closed callback: one that could
// not be shown is reported as not watched on the next frame.
class MarrowAdsManager {
public:
    static MarrowAdsManager& Instance();

    // Starts loading both kinds of advert (called by SdkIntegrateManager::Initialize).
    void Initialize();
    bool initialized() const { return m_initialized; }
    // Back to before Initialize: nothing loading, the advert on screen (if any) forgotten.
    void Release();

    bool IsRewardedVideoReady();
    bool IsInterstitialReady();
    void ShowRewardedVideoAd(int scene1, int cid, int completion, int retry_show);
    void ShowInterstitialAd(int scene1, int cid, int completion, int retry_show);

    // Argument: whether the video was watched to its end.
    SdkEvent<bool> RewardedVideoClosed;
    SdkEvent<> InterstitialClosed;

    // The advert on screen, or null.
    AdOverlay* CurrentOverlay() const { return m_overlay.get(); }
    bool IsShowing() const { return static_cast<bool>(m_overlay); }

private:
    struct Slot {
        double readyAt = 0;
    };

    bool ready(AdKind kind);
    void show(AdKind kind, int placement);
    void onOverlayClosed(AdKind kind, bool watched, double at);
    double now();
    Slot& slot(AdKind kind) { return m_slots[kind == AdKind::Rewarded ? 0 : 1]; }

    bool m_initialized = false;
    Slot m_slots[2];
    const engine::Scene* m_clockScene = nullptr; // the scene whose real-time clock the slots count on
    engine::Ref<AdOverlay> m_overlay;
};

} // namespace sdk
