#pragma once

#include "engine/core/Math.h"
#include "engine/tweens/Tween.h"
#include "game/frame/UIChildViewBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class RectTransform;
class ScrollRect;
struct PointerEventData;
} // namespace engine

namespace game {

class BattleView;
class PowerView;
class SettingView;
class ShopView;
class WeaponView;

// The home screen's centre: a strip of five pages of screen width, one visible at a time, moved by
// the tab bar and by a swipe. Page indices: 0 upgrades, 1 guns, 2 level select, 3 shop, 4 settings.
class CenterView : public UIChildViewBase {
public:
    static constexpr float kSwipeDistance = 200.0f; // pixels
    static constexpr float kSlideSeconds = 0.2f;

    CenterView();
    ~CenterView() override;

    void Awake() override;
    void ElementInit() override;

    // Shows page `index` at once / slides to it; both announce it with CC_HOME_SWICHT.
    void SetIndex(int index);
    void SetIndexAnimated(int index);
    // Tells the pages of a change of current page (nothing when the page stays the same).
    void SetViewIndexEnter(int index, int lastIndex);

    void InitTouch();
    void TouchBeginDrag(const engine::PointerEventData& e);
    void TouchEndDrag(const engine::PointerEventData& e);

    // The page at `index`, or null outside 0..4.
    UIChildViewBase* Page(int index) const;

    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scrollRect = nullptr;
    std::unique_ptr<WeaponView> mWeaponView;
    std::unique_ptr<PowerView> mPowerView;
    std::unique_ptr<BattleView> mBattleView;
    std::unique_ptr<SettingView> mSettingView;
    std::unique_ptr<ShopView> mShopView;
    std::function<void(int)> action;
    std::vector<UIChildViewBase*> viewList;
    float tmpx = 720;
    int currentIndex = 0;
    int maxCount = 5;
    engine::Vec2 dragPostion{0, 0};

private:
    void Post(int index);
    engine::TweenHandle mSlide;
};

} // namespace game
