/*
 * The home strips' rules and small widget helpers, none of which keeps state between calls. The
 * card and swipe rules work from their arguments alone; only MaxLevel reads the player's progress.
 * The helpers that move or fade widgets act on what the caller passes in, and a running slide
 * lives in the caller's TweenHandle.
 */
#include "game/screens/home/HomeKit.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/data/LevelProgress.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIChildViewBase.h"
#include "game/frame/ViewModuleManager.h"

#include <algorithm>
#include <cmath>

namespace game::HomeKit {

int MaxLevel() {
    return LevelProgress::MaxLevel();
}

int HighestOpenCard(int maxLevel, int cardCount) {
    const int last = cardCount - 1;
    // With 7 cards, level 23 gives 23 / 5 = 4, while level 60 gives 12 and is held at 5, the card
    // before the last. The inner max keeps the upper bound at 0 or more with fewer than two cards,
    // since std::clamp needs its bounds in order.
    return std::clamp(maxLevel / 5, 0, std::max(0, last - 1));
}

bool CardOpen(int index, int maxLevel, int cardCount) {
    // Integer division: level 9 gives 1, so cards 0 and 1 are open.
    return index >= 0 && index <= maxLevel / 5 && index != cardCount - 1;
}

int SwipeIndex(int current, float dx, float threshold, int count) {
    if (std::fabs(dx) >= threshold) {
        if (dx >= 0 && current > 0) {
            return current - 1;
        }
        if (dx < 0 && current < count - 1) {
            return current + 1;
        }
    }
    return current;
}

float CardScale(float offset, int index, float step) {
    // With cards 400 apart and the strip at 500, card 1 is 100 / 400 = 0.25 steps away and gets
    // 0.75 * 0.4 + 0.6 = 0.9. The step must not be 0.
    const float d = std::min(1.0f, std::fabs(offset - step * static_cast<float>(index)) / step);
    return (1.0f - d) * 0.4f + 0.6f;
}

engine::GameObject* Need(const UIChildViewBase& part, std::string_view partName, std::string_view path) {
    engine::GameObject* g = part.FindChild(path);
    if (!g) {
        engine::logError("Screen part {}: its template has no \"{}\"; add it to the template.", partName,
                         path);
    }
    return g;
}

void SetStripX(engine::RectTransform& strip, float x) {
    const engine::Vec2 p = strip.anchoredPosition();
    strip.setAnchoredPosition({x, p.y});
}

void SlideStripX(engine::RectTransform& strip, float x, float seconds, engine::TweenHandle& slide,
                 std::function<void()> moved) {
    // Ends the earlier slide first, so that two tweens never pull the same strip to different
    // places.
    slide.kill();
    // The tween may still step after the strip is destroyed, so both callbacks look it up through
    // a Ref and do nothing harmful when it is gone.
    engine::Ref<engine::RectTransform> watched(&strip);
    auto get = [watched] {
        engine::RectTransform* r = watched.get();
        return r ? r->anchoredPosition().x : 0.0f;
    };
    auto set = [watched, moved](float v) {
        if (engine::RectTransform* r = watched.get()) {
            SetStripX(*r, v);
            if (moved) {
                moved();
            }
        }
    };
    slide = strip.scene().tweens().to(get, set, x, seconds);
    slide.setTarget(&strip.gameObject()).setIgnoreTimeScale(true);
}

void AttachSwipe(engine::ScrollRect& area, std::function<void(const engine::PointerEventData&)> begin,
                 std::function<void(const engine::PointerEventData&)> end) {
    area.horizontal = true;
    area.vertical = false;
    area.inertia = false;
    area.onBeginDragListener = std::move(begin);
    area.onEndDragListener = std::move(end);
}

void SetClickable(engine::Button* button, bool clickable) {
    if (!button) {
        return;
    }
    button->setInteractable(clickable);
    if (auto* look = button->gameObject().getComponent<engine::CanvasGroup>()) {
        look->alpha = clickable ? 1.0f : 0.45f;
    }
}

float RootWidth() {
    if (engine::Transform* root = Singleton<ViewModuleManager>::GetSingleton().RootCanvas()) {
        if (auto* canvas = root->gameObject().getComponent<engine::Canvas>()) {
            return canvas->size().x;
        }
        if (auto* rect = root->gameObject().getComponent<engine::RectTransform>()) {
            return rect->rect().width;
        }
    }
    return 720.0f;
}

} // namespace game::HomeKit
