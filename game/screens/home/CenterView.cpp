/*
 * Lays five pages side by side in one wide strip and shows a page by moving the strip to -tmpx *
 * index. ElementInit builds the pages and their order, on which the other methods' indices rest. A
 * swipe only picks an index and hands it to `action`; the strip moves when SetIndex or
 * SetIndexAnimated is called, and both then post the index. SetViewIndexEnter is separate: it
 * tells the old and new pages about the change.
 */
#include "game/screens/home/CenterView.h"
#include "game/screens/home/BattleView.h"
#include "game/screens/home/HomeKit.h"
#include "game/screens/home/PowerView.h"
#include "game/screens/home/SettingView.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/home/WeaponView.h"

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/frame/LocalMessageType.h"

namespace game {

namespace {
constexpr const char* kPart = "CenterView";
// The strip's children in page order.
constexpr const char* kPageNames[] = {"powerview", "gunview", "battleview", "shopview", "settingview"};
} // namespace

CenterView::CenterView() = default;
CenterView::~CenterView() = default;

void CenterView::Awake() {
    ElementInit();
    // Swiping between the pages is what players expect of a paged home screen.
    InitTouch();
}

void CenterView::ElementInit() {
    tmpx = HomeKit::RootWidth();
    scrollRect = HomeKit::Need<engine::ScrollRect>(*this, kPart, "Scroll View");
    content = HomeKit::Need<engine::RectTransform>(*this, kPart, "Scroll View/Viewport/Content");
    // Without the strip no page is created; viewList stays empty and Page returns null for every
    // index.
    if (!content) {
        return;
    }
    // Wide enough for all pages: at a screen width of 720 the strip is 3600.
    content->setSizeDelta({tmpx * static_cast<float>(maxCount), content->sizeDelta().y});
    auto page = [this](int index) -> engine::GameObject* {
        std::string path = std::string("Scroll View/Viewport/Content/") + kPageNames[index];
        return HomeKit::Need(*this, kPart, path);
    };
    mPowerView = CreateElementWithGameObject<PowerView>(page(0));
    mWeaponView = CreateElementWithGameObject<WeaponView>(page(1));
    mBattleView = CreateElementWithGameObject<BattleView>(page(2));
    mShopView = CreateElementWithGameObject<ShopView>(page(3));
    mSettingView = CreateElementWithGameObject<SettingView>(page(4));
    // Plain pointers in page order; the unique_ptr members own the pages. The order must match
    // kPageNames and the page indices.
    viewList = {mPowerView.get(), mWeaponView.get(), mBattleView.get(), mShopView.get(), mSettingView.get()};
    // Pages stand side by side in index order, one screen width each, whatever their order in the
    // template.
    for (int i = 0; i < maxCount; ++i) {
        engine::GameObject* g = viewList[static_cast<size_t>(i)]->gameObject;
        if (!g) {
            continue;
        }
        g->transform().setSiblingIndex(i);
        if (auto* r = g->getComponent<engine::RectTransform>()) {
            // Anchored to the strip's left edge over its full height, with the pivot on the page's
            // own left edge, so x is simply the page's start: page 2 at width 720 stands at 1440.
            r->setAnchors({0, 0}, {0, 1});
            r->setPivot({0, 0.5f});
            r->setSizeDelta({tmpx, r->sizeDelta().y});
            r->setAnchoredPosition({tmpx * static_cast<float>(i), r->anchoredPosition().y});
        }
    }
}

UIChildViewBase* CenterView::Page(int index) const {
    if (index < 0 || index >= static_cast<int>(viewList.size())) {
        return nullptr;
    }
    return viewList[static_cast<size_t>(index)];
}

void CenterView::Post(int index) {
    SendNotificationMessage<LocalMessageType::CC_HOME_SWICHT>(index);
}

void CenterView::SetIndex(int index) {
    currentIndex = index;
    // Stops a slide in progress, which would otherwise carry on moving the strip after the jump.
    mSlide.kill();
    if (content) {
        HomeKit::SetStripX(*content, -tmpx * static_cast<float>(index));
    }
    Post(index);
}

void CenterView::SetIndexAnimated(int index) {
    currentIndex = index;
    if (content) {
        HomeKit::SlideStripX(*content, -tmpx * static_cast<float>(index), kSlideSeconds, mSlide);
    }
    // Posted as the slide begins, not when it ends.
    Post(index);
}

void CenterView::SetViewIndexEnter(int index, int lastIndex) {
    currentIndex = index;
    if (index == lastIndex) {
        return;
    }
    // The old page exits before the new one enters. An index outside the list is skipped, so a
    // first call can pass a lastIndex that names no page.
    if (UIChildViewBase* last = Page(lastIndex)) {
        last->ViewExit();
    }
    if (UIChildViewBase* next = Page(index)) {
        next->ViewEnter();
    }
}

void CenterView::InitTouch() {
    if (!scrollRect) {
        return;
    }
    HomeKit::AttachSwipe(
        *scrollRect, [this](const engine::PointerEventData& e) { TouchBeginDrag(e); },
        [this](const engine::PointerEventData& e) { TouchEndDrag(e); });
}

void CenterView::TouchBeginDrag(const engine::PointerEventData& e) {
    // The whole movement of the finger counts, from where it went down.
    dragPostion = e.pressPosition;
    mSlide.kill();
}

void CenterView::TouchEndDrag(const engine::PointerEventData& e) {
    const float dx = e.position.x - dragPostion.x;
    currentIndex = HomeKit::SwipeIndex(currentIndex, dx, kSwipeDistance, maxCount);
    // Nothing here slides the strip; the receiver of `action` has to do that.
    if (action) {
        action(currentIndex);
    }
}

} // namespace game
