#include "game/autopilot/HomePilot.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/battle/GameManger.h"
#include "game/data/PlayerModel.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/BattleCenterView.h"
#include "game/screens/home/BattleView.h"
#include "game/screens/home/CenterView.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/home/TabBarView.h"

#include <optional>

namespace game {

namespace {

// A person gives up after this many gestures that change nothing.
constexpr int kMaxTries = 20;
// Frames to let a slide or a tap settle before looking again (0.2 s slides at 60 frames a second).
constexpr int kSettleFrames = 20;
// A person who has just opened the game takes in the home screen (the red dot on the timed reward's
// clock comes up within its first second) before the first gesture.
constexpr int kFirstLookFrames = 90;

} // namespace

void HomePilot::tap(const engine::GameObject& target, const char* what) {
    m_finger.Tap(target, kSettleFrames);
    m_lastAction = std::string("tap ") + what;
}

void HomePilot::swipe(const engine::GameObject& area, float dx, const char* what) {
    m_finger.Swipe(area, dx, kSettleFrames);
    m_lastAction = std::string("swipe ") + what;
}

HomePilot::Result HomePilot::Act(engine::Input& input) {
    if (m_finger.Feed(input)) {
        return Result::Busy;
    }
    if (m_spend.Act(input) == SpendPilot::Result::Busy) {
        return Result::Spending;
    }

    const HomeOffersPilot::Step offer = m_offers.Next();
    if (offer.state == HomeOffersPilot::State::Press && offer.target) {
        tap(*offer.target, offer.what.c_str());
        // A refill on the way into the battle: the chapter starts once it is granted.
        return m_offers.takeRefillChosen() ? Result::Started : Result::Busy;
    }
    if (offer.state == HomeOffersPilot::State::Waiting) {
        return Result::Busy;
    }

    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    auto* home = views.GetViewModule<HomeViewModel>(ViewNames::HomeViewModel);
    const bool fading = NextLevel::self && NextLevel::self->fading();
    if (home && home->mCenterView && views.IsOpened(ViewNames::HomeViewModel) && !fading) {
        // The shop errand answers what it opens on top of the home screen itself.
        const std::optional<int> price =
            PlayerModel::self ? UpgradePrices::NextSkill(PlayerModel::self->SkillPoint) : std::nullopt;
        if (price && (m_shopping || (!m_shopped && m_shop.Wants(*price)))) {
            m_shopping = true;
            if (m_shop.TopUpFor(*price, input) == ShopPilot::Result::Busy) {
                return Result::Busy;
            }
            m_shopping = false;
            m_shopped = true;
            m_lastAction = "shop: " + m_shop.lastAction();
            m_spend.NewVisit(); // the free coins may now buy the upgrade they were fetched for
        }
    }
    if (!home || !home->mCenterView || !views.IsOpened(ViewNames::HomeViewModel) || fading ||
        !ViewOnTop(views, ViewNames::HomeViewModel)) {
        m_tries = 0;
        return Result::NotHome;
    }
    if (m_tries >= kMaxTries) {
        if (!m_reportedStuck) {
            m_reportedStuck = true;
            engine::logError(
                "Home pilot: the home screen did not react after {} gestures (last: {}); giving up.", m_tries,
                m_lastAction);
        }
        return Result::Stuck;
    }
    ++m_tries;

    if (!m_looked) {
        m_looked = true;
        m_finger.Wait(kFirstLookFrames);
        m_lastAction = "look at the home screen";
        return Result::Busy;
    }
    CenterView& centre = *home->mCenterView;
    if (home->currentID != HomeViewModel::kBattlePage) {
        if (engine::Button* tab = home->mTabBarView->list[HomeViewModel::kBattlePage]) {
            tap(tab->gameObject(), "the battle tab");
        }
        return Result::Busy;
    }
    BattleView& page = *centre.mBattleView;
    // The clock's red dot: a reward worth having waits.
    if (page.redPoint && page.redPoint->activeInHierarchy() && page.timeWardRewardBtn) {
        tap(page.timeWardRewardBtn->gameObject(), "the timed reward's clock (its red dot shows)");
        return Result::Busy;
    }
    BattleCenterView& carousel = *page.mBattleCenterView;
    const int target = HomeKit::HighestOpenCard(HomeKit::MaxLevel(), carousel.maxCount);
    if (carousel.currentIndex != target && carousel.sc) {
        // A finger swipe of a little over a card's worth, towards the chosen chapter.
        const float dx = carousel.currentIndex < target ? -120.0f : 120.0f;
        swipe(carousel.sc->gameObject(), dx, "the chapter carousel");
        return Result::Busy;
    }
    if (!page.startBtn || !page.startBtn->interactable()) {
        return Result::Busy;
    }
    if (PlayerModel::self && PlayerModel::self->spirit <= 0) {
        if (m_offers.refillDeclined()) {
            m_lastAction = "read the stamina display: 0/4, and turned the stamina offer down";
            return Result::NoStamina;
        }
        // Start with nothing left opens the stamina offer, whose refill goes straight into this chapter.
        tap(page.startBtn->gameObject(), "start with no stamina left");
        m_chosen = target;
        return Result::Busy;
    }
    tap(page.startBtn->gameObject(), "start");
    m_chosen = target;
    m_shopped = false;  // the next visit home may shop again
    m_spend.NewVisit(); // after this battle the coins are looked at again
    return Result::Started;
}

} // namespace game
