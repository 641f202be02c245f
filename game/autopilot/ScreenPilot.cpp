#include "game/autopilot/ScreenPilot.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/autopilot/ScreenTouch.h"
#include "game/battle/GameManger.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/battle/AddHpView.h"
#include "game/screens/battle/RandomBuffView.h"
#include "game/services/SDKManager.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"

namespace game {

namespace {

bool showing(const engine::Button* b) {
    return b && b->gameObject().activeInHierarchy() && b->interactable();
}

} // namespace

void ScreenPilot::tap(const engine::GameObject& target, const std::string& what) {
    const engine::Vec2 at = CentreOf(target);
    m_pending.push_back(at);
    m_pending.push_back(at);
    m_nextIsUp = false;
    m_lastAction = "tap " + what;
}

bool ScreenPilot::closingAdvert() {
    const sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    if (!ad) {
        return false;
    }
    // Watched to its end: closed once its count-down is over.
    if (ad->countdownDone() && showing(ad->closeButton())) {
        tap(ad->closeButton()->gameObject(), "close the advert");
    }
    return true;
}

ScreenPilot::Result ScreenPilot::Act(engine::Input& input) {
    if (!m_pending.empty()) {
        const engine::Vec2 at = m_pending.front();
        m_pending.pop_front();
        if (m_nextIsUp) {
            input.injectPointerUp(at);
        } else {
            input.injectPointerDown(at);
        }
        m_nextIsUp = !m_nextIsUp;
        return Result::Busy;
    }
    // The results: the battle is over, won or lost; collect them and wait for the home screen.
    if (GameManger::outcome == BattleOutcome::Won || GameManger::outcome == BattleOutcome::Lost) {
        const ResultsPilot::Step step = m_results.Next(true);
        if (step.state == ResultsPilot::State::Home) {
            m_lastAction = step.what;
            return Result::BattleOver;
        }
        if (step.state == ResultsPilot::State::Press && step.target) {
            tap(*step.target, step.what);
        }
        return Result::Results;
    }
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    // The heal offer between levels: the bigger heal for an advert when the pilot watches them,
    // otherwise the normal heal once its button shows; the advert is watched to its end.
    if (m_healOpen.Get(views)) {
        if (closingAdvert()) {
            return Result::Busy;
        }
        auto* offer = views.GetViewModule<AddHpView>(ViewNames::AddHpView);
        if (offer && ViewOnTop(views, ViewNames::AddHpView)) {
            if (m_results.watchAdverts && !m_askedHeal && showing(offer->doubleBtn)) {
                m_askedHeal = true;
                tap(offer->doubleBtn->gameObject(), "watch the advert for the bigger heal");
            } else if (showing(offer->noBtn)) {
                tap(offer->noBtn->gameObject(), "no thanks on the heal offer");
            }
        }
        return Result::Busy;
    }
    m_askedHeal = false;
    // The bonus offered between levels: taken for an advert whenever one is ready and the pilot
    // watches them, otherwise declined once "NoThanks" shows.
    if (m_buffOpen.Get(views)) {
        if (closingAdvert()) {
            return Result::Busy;
        }
        auto* offer = views.GetViewModule<RandomBuffView>(ViewNames::RandomBuffView);
        if (offer && ViewOnTop(views, ViewNames::RandomBuffView)) {
            if (m_results.watchAdverts && !m_askedBuff && SDKManager::IsRewardedVideoReady() &&
                showing(offer->adBtn)) {
                m_askedBuff = true;
                tap(offer->adBtn->gameObject(), "watch the advert for the bonus");
            } else if (showing(offer->noThanks)) {
                tap(offer->noThanks->gameObject(), "no thanks on the bonus");
            }
        }
        return Result::Busy;
    }
    m_askedBuff = false;
    // The revive offer (and the advert it may show) is the results pilot's.
    const ResultsPilot::Step step = m_results.Next(false);
    switch (step.state) {
    case ResultsPilot::State::None:
        return Result::Clear;
    case ResultsPilot::State::Press:
        if (step.target) {
            tap(*step.target, step.what);
        }
        return Result::Busy;
    case ResultsPilot::State::Home:
        return Result::BattleOver;
    case ResultsPilot::State::Waiting:
        break;
    }
    return Result::Busy;
}

} // namespace game
