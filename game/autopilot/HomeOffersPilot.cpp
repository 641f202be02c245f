/*
 * Decides the next press on the timed reward and stamina offer pop-ups, leaving the touch itself
 * to the caller. Next deals with a showing advert first, then with whichever pop-up is on top, and
 * waits when neither is. The two helpers try their buttons in order of preference and fall through
 * when one cannot be pressed. Flags and counters change as soon as a press is returned, so the
 * caller should carry out every step it receives.
 */
#include "game/autopilot/HomeOffersPilot.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/data/PlayerModel.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/stamina/BuyTiliViewModule.h"
#include "game/screens/timereward/TimerewardViewModule.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"

namespace game {

namespace {

bool pressable(const engine::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->interactable();
}

// Dereferences the button, so call it only after pressable has accepted the same pointer.
HomeOffersPilot::Step press(const engine::Button* b, std::string what) {
    return {HomeOffersPilot::State::Press, &b->gameObject(), std::move(what)};
}

HomeOffersPilot::Step waiting() {
    return {HomeOffersPilot::State::Waiting, nullptr, {}};
}

} // namespace

// With the next upgrade at 500 coins, a 1000-coin refill needs 1500 in hand; when NextSkill gives
// no price, 1000 is enough. The sum is done in long long so that it cannot overflow an int.
bool CanSpareRefill(int money, int skillPoint) {
    const int saving = UpgradePrices::NextSkill(skillPoint).value_or(0);
    return static_cast<long long>(money) >= static_cast<long long>(BuyTiliViewModule::kPrice) + saving;
}

bool HomeOffersPilot::takeRefillChosen() {
    const bool chosen = m_refillChosen;
    m_refillChosen = false;
    return chosen;
}

HomeOffersPilot::Step HomeOffersPilot::Next() {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    const bool rewardOpen = views.IsOpened(ViewNames::TimerewardViewModule);
    const bool offerOpen = views.IsOpened(ViewNames::BuyTiliViewModule);
    // Once the reward has closed, its next opening may be doubled again.
    if (!rewardOpen) {
        m_askedDouble = false;
    }
    if (!rewardOpen && !offerOpen) {
        return {};
    }
    // The advert asked for on either pop-up is watched to its end.
    if (const sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay()) {
        if (ad->countdownDone() && pressable(ad->closeButton())) {
            return press(ad->closeButton(), "close the advert");
        }
        return waiting();
    }
    if (rewardOpen && ViewOnTop(views, ViewNames::TimerewardViewModule)) {
        return timedReward();
    }
    if (offerOpen && ViewOnTop(views, ViewNames::BuyTiliViewModule)) {
        return staminaOffer();
    }
    return waiting(); // an alert floats above them
}

HomeOffersPilot::Step HomeOffersPilot::timedReward() {
    const auto* screen = Singleton<ViewModuleManager>::GetSingleton().GetViewModule<TimerewardViewModule>(
        ViewNames::TimerewardViewModule);
    if (!screen) {
        return waiting();
    }
    // Doubling is tried once per opening. If the pop-up is still there after the advert, the next
    // call falls through to the plain claim instead of asking again.
    if (watchAdverts && !m_askedDouble && pressable(screen->doubleBtn)) {
        m_askedDouble = true;
        return press(screen->doubleBtn, "double the timed reward with an advert");
    }
    if (pressable(screen->getBtn)) {
        return press(screen->getBtn, "claim the timed reward");
    }
    if (pressable(screen->noBtn)) {
        return press(screen->noBtn, "take the single timed reward");
    }
    if (pressable(screen->mCloseButton)) {
        return press(screen->mCloseButton, "close the timed reward while it counts down");
    }
    return waiting();
}

HomeOffersPilot::Step HomeOffersPilot::staminaOffer() {
    const auto* offer = Singleton<ViewModuleManager>::GetSingleton().GetViewModule<BuyTiliViewModule>(
        ViewNames::BuyTiliViewModule);
    if (!offer) {
        return waiting();
    }
    // Counted when the refill is pressed, not when it is granted, and never reset, so one top-up
    // uses up the limit for this object's lifetime.
    const bool topUp = m_topUps < kTopUpsPerVisit;
    if (topUp && watchAdverts && pressable(offer->lookBtn)) {
        ++m_topUps;
        ++m_staminaAdverts;
        // Remembers whether the offer was opened on the way into a battle; HomePilot then reports
        // Started rather than Busy for this press.
        m_refillChosen = offer->enterGame;
        return press(offer->lookBtn, "watch the advert for a stamina point");
    }
    const PlayerModel* player = PlayerModel::self;
    if (topUp && player && pressable(offer->mBuyButton) &&
        CanSpareRefill(player->money, player->SkillPoint)) {
        ++m_topUps;
        ++m_bought;
        m_refillChosen = offer->enterGame;
        return press(offer->mBuyButton, "fill the stamina bar for 1000 coins");
    }
    if (pressable(offer->mCloseButton)) {
        // Nothing clears this: from now on HomePilot answers empty stamina with NoStamina instead
        // of pressing start.
        m_declined = true;
        return press(offer->mCloseButton,
                     topUp ? "close the stamina offer: no advert and no coins to spare"
                           : "close the stamina offer: the bar was topped up once already");
    }
    return waiting();
}

} // namespace game
