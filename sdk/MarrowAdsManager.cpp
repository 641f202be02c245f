/*
 * Runs the simulated adverts as two load timers, one per kind, counted on the current scene's
 * unscaled clock. A show request goes through ready(), opens an AdOverlay page, and the page's
 * close callback comes back to onOverlayClosed, which sets both timers again before it tells the
 * subscribers. Nothing is ready until Initialize has been called, nor while a page is on screen.
 */
#include "sdk/MarrowAdsManager.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

namespace sdk {

MarrowAdsManager& MarrowAdsManager::Instance() {
    static MarrowAdsManager instance;
    return instance;
}

double MarrowAdsManager::now() {
    engine::Scene& scene = engine::scene();
    if (m_clockScene != &scene) {
        // A new scene starts its clock again: the adverts start loading again with it.
        m_clockScene = &scene;
        const double loadEnd = scene.time().unscaledTime() + SdkSettings::Get().adLoadSeconds;
        m_slots[0].readyAt = m_slots[1].readyAt = loadEnd;
    }
    return scene.time().unscaledTime();
}

// Clearing m_clockScene makes now() treat the scene as new, so calling this again restarts both
// loads. Without a runtime, the first later now() does it.
void MarrowAdsManager::Initialize() {
    m_initialized = true;
    m_clockScene = nullptr;
    if (engine::Runtime::hasCurrent()) {
        now(); // both kinds start loading now
    }
    engine::logDebug("SDK: adverts {}",
                     GetSdkMode() == SdkMode::Simulated ? "are loading" : "are switched off");
}

void MarrowAdsManager::Release() {
    m_initialized = false;
    m_slots[0] = m_slots[1] = Slot{};
    m_clockScene = nullptr;
    m_overlay.reset();
}

bool MarrowAdsManager::ready(AdKind kind) {
    if (!m_initialized || GetSdkMode() != SdkMode::Simulated || IsShowing()) {
        return false;
    }
    // now() has to run before the slot is read: after a scene change it rewrites readyAt, and the
    // old value belongs to another clock.
    const double t = now();
    return t >= slot(kind).readyAt;
}

bool MarrowAdsManager::IsRewardedVideoReady() {
    return ready(AdKind::Rewarded);
}

bool MarrowAdsManager::IsInterstitialReady() {
    return ready(AdKind::Interstitial);
}

void MarrowAdsManager::ShowRewardedVideoAd(int scene1, int /*cid*/, int /*completion*/, int /*retry_show*/) {
    show(AdKind::Rewarded, scene1);
}

void MarrowAdsManager::ShowInterstitialAd(int scene1, int /*cid*/, int /*completion*/, int /*retry_show*/) {
    show(AdKind::Interstitial, scene1);
}

void MarrowAdsManager::show(AdKind kind, int placement) {
    const char* name = kind == AdKind::Rewarded ? "rewarded video" : "interstitial";
    if (!ready(kind)) {
        engine::logWarning("SDK: no {} is ready for placement {}; nothing is shown. Ask whether one is ready "
                           "before showing it.",
                           name, placement);
        // A refused interstitial gets no callback, only the warning.
        if (kind == AdKind::Rewarded && engine::Runtime::hasCurrent()) {
            // The game waits for the close of every video it asked for: tell it, on the next frame,
            // that this one was not watched.
            engine::scene().tweens().delayedCall(
                0.0f, [this] { RewardedVideoClosed.Invoke(false); }, true);
        }
        return;
    }
    engine::logDebug("SDK: showing a {} for placement {}", name, placement);
    m_overlay = AdOverlay::Open(
        kind, placement, [this, kind](bool watched, double at) { onOverlayClosed(kind, watched, at); });
}

void MarrowAdsManager::onOverlayClosed(AdKind kind, bool watched, double at) {
    // Cleared before the events run, so a callback that asks IsShowing() is told no.
    m_overlay.reset();
    // Both kinds load again after a showing.
    m_slots[0].readyAt = std::max(m_slots[0].readyAt, at + SdkSettings::Get().adLoadSeconds);
    // The later time wins: closed at 20 with a load time of 3, a slot due at 12 moves to 23.
    m_slots[1].readyAt = std::max(m_slots[1].readyAt, at + SdkSettings::Get().adLoadSeconds);
    if (kind == AdKind::Rewarded) {
        RewardedVideoClosed.Invoke(watched);
    } else {
        InterstitialClosed.Invoke();
    }
}

} // namespace sdk
