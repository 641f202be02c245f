/*
 * Builds the home screen from its template and keeps its pages in step with currentID. The tab bar
 * and the centre strip both report a chosen page to TabBarBlock, which slides there, while opening
 * the screen and sending the player to the shop go through InitView, which jumps. Each opening
 * also considers the timed reward and asks for the upgrade button's red dot.
 */
#include "game/screens/home/HomeViewModel.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/audio/BGMMusic.h"
#include "game/data/PlayerModel.h"
#include "game/data/TimeWardDataModel.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIChildViewBase.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/screens/home/CenterView.h"
#include "game/screens/home/HomeHeadView.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/home/TabBarView.h"
#include "game/services/SDKManager.h"

namespace game {

HomeViewModel::HomeViewModel() = default;
HomeViewModel::~HomeViewModel() = default;

std::string HomeViewModel::GetName() const {
    return std::string(ViewNames::HomeViewModel);
}

engine::GameObject* HomeViewModel::OnCreate() {
    engine::GameObject* root = ViewTools::InstantiateScreen("HomeViewModel");
    mGameObject = root;
    if (!root) {
        return nullptr;
    }
    auto part = [root](const char* name) {
        engine::Transform* t = root->transform().find(name);
        if (!t) {
            engine::logError("Screen HomeViewModel: its template has no \"{}\"; add it to the template.",
                             name);
        }
        return t ? &t->gameObject() : nullptr;
    };
    mTabBarView = UIChildViewBase::CreateElementWithGameObject<TabBarView>(part("TabBarView"));
    // The tab bar and the centre view share one handler, so currentID follows the page whichever
    // of them reports the change.
    mTabBarView->action = [this](int id) { TabBarBlock(id); };
    mCenterView = UIChildViewBase::CreateElementWithGameObject<CenterView>(part("Center"));
    mCenterView->action = [this](int id) { TabBarBlock(id); };
    mHomeHeadView = UIChildViewBase::CreateElementWithGameObject<HomeHeadView>(part("Head"));
    return root;
}

void HomeViewModel::OnOpen() {
    BGMMusic::Play(BGMMusic::kHomeLoop);
    InitView(kBattlePage);
    OfferTimedReward();
    if (NotificationCenter::self) {
        // PowerUpBtn listens for this: it reads its price again and shows its red dot if the coins
        // cover the next upgrade.
        NotificationCenter::self->Post<LocalMessageType::CC_POWER_REDPOINT>(this);
    }
}

bool ShouldOfferTimedReward(bool canTake, bool advertReady, double hoursAccrued, int coinsPerHour) {
    if (!canTake || !advertReady) {
        return false;
    }
    // Taking the header's whole hours and 150 coins, 7.9 hours at 20 coins an hour count as 7 and
    // give 140, so nothing is offered; 8 hours give 160 and pass.
    return TimeWardDataModel::PaidHours(hoursAccrued) * coinsPerHour >= TimeWardDataModel::kRedPointCoins;
}

void HomeViewModel::OfferTimedReward() {
    const auto* clock = Singleton<DataModuleManager>::GetSingleton().GetDataModule<TimeWardDataModel>(
        DataNames::TimeWardDataModel);
    // Both models are needed: the clock holds the hours and whether they can be claimed, the
    // player model the coins per hour.
    if (!clock || !PlayerModel::self) {
        engine::logError(
            "HomeViewModel: no timed reward model is registered, so no reward is offered; register "
            "TimeWardDataModel at start-up.");
        return;
    }
    if (ShouldOfferTimedReward(clock->canTake, SDKManager::IsRewardedVideoReady(), clock->TimeSpanReward(),
                               PlayerModel::self->lixianGold)) {
        Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_OPEN_TIMEREWARD_VIEW>();
    }
}

void HomeViewModel::InitView(int index) {
    if (!mCenterView) {
        return;
    }
    mCenterView->SetIndex(index);
    // currentID still names the page being left here, so it may only be overwritten after both
    // pages have been told. It starts at 0, so the first opening tells page 0 that it is left.
    if (UIChildViewBase* last = mCenterView->Page(currentID)) {
        last->ViewExit();
    }
    if (UIChildViewBase* next = mCenterView->Page(index)) {
        next->ViewEnter();
    }
    currentID = index;
}

void HomeViewModel::TabBarBlock(int id) {
    if (!mCenterView) {
        return;
    }
    // The old index is saved before currentID changes, because SetViewIndexEnter needs both to
    // tell a real change of page from a tap on the current one.
    const int last = currentID;
    currentID = id;
    mCenterView->SetIndexAnimated(id);
    mCenterView->SetViewIndexEnter(id, last);
}

void HomeViewModel::OpenShop(AdsScenes scene) {
    // The centre view is null until OnCreate has built the screen, so an earlier request is logged
    // and dropped.
    if (!mCenterView || !mCenterView->mShopView) {
        engine::logError("HomeViewModel: the coin shop was asked for before the home screen was built; open "
                         "\"HomeViewModel\" first.");
        return;
    }
    mCenterView->mShopView->mShopViewSource = scene;
    InitView(kShopPage);
}

} // namespace game
