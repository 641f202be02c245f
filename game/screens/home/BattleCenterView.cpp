/*
 * Runs a strip of cards that a finger or a caller moves to an index. ElementInit has to come
 * first: it finds the strip, wraps each child in a BattleItem and hooks up the scroll and swipe
 * callbacks. A swipe ends in SetIndexAnimated and a jump in SetIndex; both aim the strip at -sizeX
 * * index and pass the card's state to `action`. Card scale follows the strip's live position
 * instead, through RefreshItems.
 */
#include "game/screens/home/BattleCenterView.h"

#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/screens/home/BattleItem.h"
#include "game/screens/home/HomeKit.h"

#include <cmath>

namespace game {

BattleCenterView::BattleCenterView() = default;
BattleCenterView::~BattleCenterView() = default;

void BattleCenterView::Awake() {
    ElementInit();
}

void BattleCenterView::ElementInit() {
    sc = HomeKit::Need<engine::ScrollRect>(*this, "BattleCenterView", "Scroll View");
    content = HomeKit::Need(*this, "BattleCenterView", "Scroll View/Viewport/Content");
    rt = content ? content->getComponent<engine::RectTransform>() : nullptr;
    if (!content) {
        return;
    }
    engine::Transform& strip = content->transform();
    maxCount = strip.childCount();
    for (int i = 0; i < maxCount; ++i) {
        auto item = CreateElementWithGameObject<BattleItem>(&strip.child(i)->gameObject());
        item->InitIndex(i);
        item->maxLv = maxCount;
        itemList.push_back(std::move(item));
    }
    if (sc) {
        sc->onValueChanged = [this](const engine::Vec2&) { RefreshItems(); };
    }
    InitTouch();
}

void BattleCenterView::RefreshItems() {
    // The strip moves left as the index grows: card 2 rests at x = -728, which gives an offset of
    // 728.
    const float offset = rt ? std::fabs(rt->anchoredPosition().x) : 0.0f;
    for (auto& item : itemList) {
        item->RefreshUI(offset);
        item->RefreshLevelData();
    }
}

void BattleCenterView::Refresh() {
    const int i = currentIndex;
    const bool last = i == maxCount - 1;
    // Integer division: with MaxLevel() at 12 the quotient is 2, so card 2 passes (2 - 2 + 1 = 1)
    // and card 3 does not (0). The last card is reported as closed at every level.
    const bool playable = !last && HomeKit::MaxLevel() / 5 - i + 1 > 0;
    if (action) {
        action(i, playable, last);
    }
}

void BattleCenterView::SetIndex(int index) {
    currentIndex = index;
    // A slide still running would pull the strip away from the position set below.
    mSlide.kill();
    if (rt) {
        HomeKit::SetStripX(*rt, -sizeX * static_cast<float>(index));
    }
    Refresh();
    RefreshItems();
}

void BattleCenterView::SetIndexAnimated(int index) {
    currentIndex = index;
    // The report goes out as the slide starts, so the title and button change before the card
    // arrives.
    Refresh();
    if (rt) {
        HomeKit::SlideStripX(*rt, -sizeX * static_cast<float>(index), kSlideSeconds, mSlide,
                             [this] { RefreshItems(); });
    }
}

void BattleCenterView::InitTouch() {
    if (!sc) {
        return;
    }
    // The strip starts at the centre and runs past the edges, so it is not held inside the viewport.
    sc->movement = engine::ScrollRect::Movement::Unrestricted;
    HomeKit::AttachSwipe(
        *sc, [this](const engine::PointerEventData& e) { TouchBeginDrag(e); },
        [this](const engine::PointerEventData& e) { TouchEndDrag(e); });
}

void BattleCenterView::TouchBeginDrag(const engine::PointerEventData& e) {
    // The whole movement of the finger counts, from where it went down.
    dragPostion = e.pressPosition;
    mSlide.kill();
}

void BattleCenterView::TouchEndDrag(const engine::PointerEventData& e) {
    const float dx = e.position.x - dragPostion.x;
    SetIndexAnimated(HomeKit::SwipeIndex(currentIndex, dx, kSwipeDistance, maxCount));
}

} // namespace game
