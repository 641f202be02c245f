#pragma once

#include "game/frame/UIChildViewBase.h"
#include "game/frame/AdsScenes.h"

namespace game {

// The home pages whose own screens come later: each shows its title (part of its template) and is
// told when it becomes or stops being the current page.
class PowerView : public UIChildViewBase {};
class WeaponView : public UIChildViewBase {};
class SettingView : public UIChildViewBase {};

// The coin-shop page. Other screens send the player here with the placement of the shop's advert
// (where the player came from); leaving the page forgets it.
class ShopView : public UIChildViewBase {
public:
    void ViewExit() override { mShopViewSource = AdsScenes::Money; }
    AdsScenes mShopViewSource = AdsScenes::Money;
};

} // namespace game
