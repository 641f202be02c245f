/*
 * Picks the next press between the end of a battle and the return to the home screen. Next checks
 * the screens from the topmost down: advert, rating prompt, revival offer, results, and finally
 * home. It returns one step per call and keeps little between calls beyond the two flags that
 * limit each advert request to one per opening. Waiting means that something is still moving or
 * cannot be pressed yet, so the caller simply asks again.
 */
#include "game/autopilot/ResultsPilot.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/battle/GameManger.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/results/ResultViewModule.h"
#include "game/screens/results/SituResultView.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"

namespace game {

namespace {

bool pressable(const engine::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->interactable();
}

// Needs a button that pressable has accepted, as it is dereferenced unchecked.
ResultsPilot::Step press(const engine::Button* b, std::string what) {
    return {ResultsPilot::State::Press, &b->gameObject(), std::move(what)};
}

ResultsPilot::Step waiting() {
    return {ResultsPilot::State::Waiting, nullptr, {}};
}

} // namespace

ResultsPilot::Step ResultsPilot::Next(bool battleEnded) {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    const bool offerOpen = m_offerOpen.Get(views);
    const bool resultsOpen = m_resultsOpen.Get(views);
    if (!offerOpen) {
        m_askedRevive = false;
    }
    if (!resultsOpen) {
        m_askedDouble = false;
    }
    // With battleEnded set the pilot carries on after both screens have closed, so that it can
    // wait for home and report it.
    if (!offerOpen && !resultsOpen && !battleEnded) {
        return {};
    }

    // An advert covers everything: a rewarded one is watched to its end, an interstitial skipped.
    if (const sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay()) {
        // An interstitial may be closed as soon as its button can be pressed; any other kind must
        // finish its countdown first.
        const bool done = ad->kind() == sdk::AdKind::Interstitial || ad->countdownDone();
        if (done && pressable(ad->closeButton())) {
            return press(ad->closeButton(), "close the advert");
        }
        return waiting();
    }
    // The rating prompt opens above the first results.
    if (m_rateOpen.Get(views)) {
        const auto* rate = views.GetViewModule<RateGameView>(ViewNames::RateGameView);
        if (rate && pressable(rate->leftBtn)) {
            return press(rate->leftBtn, "not now on the rating prompt");
        }
        return waiting();
    }
    if (offerOpen) {
        const auto* offer = views.GetViewModule<SituResultView>(ViewNames::SituResultView);
        if (!offer) {
            return waiting();
        }
        // The flag is set along with the press, so an offer still open after the advert is given
        // up on a later call rather than asked for again.
        if (watchAdverts && !m_askedRevive && pressable(offer->rightBtn)) {
            m_askedRevive = true;
            return press(offer->rightBtn, "watch the advert to revive");
        }
        if (pressable(offer->leftBtn)) {
            return press(offer->leftBtn, "give up the revival");
        }
        return waiting();
    }
    if (resultsOpen) {
        const auto* results = views.GetViewModule<ResultViewModule>(ViewNames::ResultViewModule);
        if (!results || !results->canClick) {
            return waiting(); // the doubled coins are on their way
        }
        // One attempt per opening of the results; afterwards, or when doubling cannot be pressed,
        // the plain collect button is next, then the refusal.
        if (watchAdverts && !m_askedDouble && pressable(results->doubleBtn)) {
            m_askedDouble = true;
            return press(results->doubleBtn, "double the coins with an advert");
        }
        if (pressable(results->getBtn)) {
            return press(results->getBtn, "collect the coins");
        }
        if (pressable(results->noThanksBtn)) {
            return press(results->noThanksBtn, "take the coins without the advert");
        }
        return waiting();
    }
    // Paid out: the black cover hides the battle, then the home screen opens.
    if (m_homeOpen.Get(views) && !(NextLevel::self && NextLevel::self->fading())) {
        return {State::Home, nullptr, "back on the home screen"};
    }
    return waiting();
}

} // namespace game
