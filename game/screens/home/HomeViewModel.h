#pragma once

#include "engine/core/Object.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/Module.h"
#include "game/frame/ScreenSeams.h"

#include <memory>
#include <string>

namespace game {

class CenterView;
class HomeHeadView;
class TabBarView;

// The home screen, where the player is between battles: the head bar (coins, stamina), the strip of
// five pages and the tab bar. Every opening lands on the level select (page 2).
class HomeViewModel : public ViewModule, public IHomeShop {
public:
    static constexpr int kPowerPage = 0;
    static constexpr int kWeaponPage = 1;
    static constexpr int kBattlePage = 2;
    static constexpr int kShopPage = 3;

    HomeViewModel();
    ~HomeViewModel() override;

    engine::GameObject* OnCreate() override;
    void OnOpen() override;
    void OnClose() override {}
    std::string GetName() const override;
    void SubscribeEvents(EventSystem&) override {}
    void HandleEvent(const EventObject&) override {}

    // Jumps to page `index` without animation; the page left and the page entered are told even when
    // they are the same page.
    void InitView(int index);
    // Slides to page `id`; the pages are told only when the page changes.
    void TabBarBlock(int id);
    // Sends the player to the coin shop, naming where they came from.
    void OpenShop(AdsScenes scene) override;

    int currentID = 0;
    std::unique_ptr<TabBarView> mTabBarView;
    std::unique_ptr<CenterView> mCenterView;
    std::unique_ptr<HomeHeadView> mHomeHeadView;
    engine::Ref<engine::GameObject> mGameObject;

private:
    void OfferTimedReward();
};

// The timed reward is offered on opening when a reward can be claimed, an advert is ready and the
// whole hours accrued (at most 10) are worth at least 150 coins.
bool ShouldOfferTimedReward(bool canTake, bool advertReady, double hoursAccrued, int coinsPerHour);

} // namespace game
