#pragma once

#include "game/frame/UIChildViewBase.h"
#include "game/screens/home/ShopView.h"

namespace game {

// The home pages whose own screens come later: each shows its title (part of its template) and is
// told when it becomes or stops being the current page.
class PowerView : public UIChildViewBase {};
class WeaponView : public UIChildViewBase {};

} // namespace game
