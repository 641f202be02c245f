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

class BattleItem;

// The level select's carousel: a strip of chapter cards 364 units apart that the finger swipes and
// that snaps to one card; the card on the centre is reported to the page.
class BattleCenterView : public UIChildViewBase {
public:
    static constexpr float kSwipeDistance = 50.0f; // pixels
    static constexpr float kSlideSeconds = 0.2f;

    BattleCenterView();
    ~BattleCenterView() override;

    void Awake() override;
    void ElementInit() override;

    void SetIndex(int index);
    void SetIndexAnimated(int index);
    // Reports the current card: (index, open, last card).
    void Refresh();
    // Rescales and relocks every card for the strip's present position.
    void RefreshItems();

    void InitTouch();
    void TouchBeginDrag(const engine::PointerEventData& e);
    void TouchEndDrag(const engine::PointerEventData& e);

    engine::ScrollRect* sc = nullptr;
    std::vector<std::unique_ptr<BattleItem>> itemList;
    engine::GameObject* content = nullptr;
    engine::RectTransform* rt = nullptr;
    std::function<void(int, bool, bool)> action;
    int maxCount = 6;
    float sizeX = 364;
    engine::Vec2 dragPostion{0, 0};
    int currentIndex = 0;

private:
    engine::TweenHandle mSlide;
};

} // namespace game
