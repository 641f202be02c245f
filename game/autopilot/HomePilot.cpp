#include "game/autopilot/HomePilot.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/battle/GameManger.h"
#include "game/data/PlayerModel.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/BattleCenterView.h"
#include "game/screens/home/BattleView.h"
#include "game/screens/home/CenterView.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/home/TabBarView.h"

namespace game {

namespace {

// A person gives up after this many gestures that change nothing.
constexpr int kMaxTries = 20;
// Frames to let a slide or a tap settle before looking again (0.2 s slides at 60 frames a second).
constexpr int kSettleFrames = 20;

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

    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    auto* home = views.GetViewModule<HomeViewModel>(ViewNames::HomeViewModel);
    const bool fading = NextLevel::self && NextLevel::self->fading();
    if (!home || !home->mCenterView || !views.IsOpened(ViewNames::HomeViewModel) || fading ||
        !ViewOnTop(views, ViewNames::HomeViewModel)) {
        m_tries = 0;
        return Result::NotHome;
    }
    if (m_tries >= kMaxTries) {
        if (!m_reportedStuck) {
            m_reportedStuck = true;
            engine::logError("Home pilot: the home screen did not react after {} gestures (last: {}); giving up.",
                             m_tries, m_lastAction);
        }
        return Result::Stuck;
    }
    ++m_tries;

    CenterView& centre = *home->mCenterView;
    if (home->currentID != HomeViewModel::kBattlePage) {
        if (engine::Button* tab = home->mTabBarView->list[HomeViewModel::kBattlePage]) {
            tap(tab->gameObject(), "the battle tab");
        }
        return Result::Busy;
    }
    BattleView& page = *centre.mBattleView;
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
        m_lastAction = "read the stamina display: 0/4";
        return Result::NoStamina;
    }
    tap(page.startBtn->gameObject(), "start");
    m_chosen = target;
    m_spend.NewVisit(); // after this battle the coins are looked at again
    return Result::Started;
}

} // namespace game
