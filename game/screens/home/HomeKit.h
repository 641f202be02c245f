#pragma once

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <string_view>

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class TweenHandle;
struct PointerEventData;
} // namespace engine

namespace game {

class UIChildViewBase;

// Rules and helpers shared by the home screen's pages.
namespace HomeKit {

// The highest level reached (default 1 on a fresh game).
int MaxLevel();
// The card of the highest open chapter: M / 5, but never the last card, which is never open.
int HighestOpenCard(int maxLevel, int cardCount);
// A chapter card is open exactly when its index is at most M / 5 and it is not the last card.
bool CardOpen(int index, int maxLevel, int cardCount);

// Where a swipe that moved the finger `dx` pixels leaves a strip on `current`: one step back for a
// swipe to the right, one on for a swipe to the left, when it moved at least `threshold` and there
// is a neighbour that way; otherwise the same index.
int SwipeIndex(int current, float dx, float threshold, int count);

// The scale of a card `index` when the strip is `offset` units from its start and cards stand
// `step` apart: 1 for the centred card, 0.6 one step or more away, linear in between.
float CardScale(float offset, int index, float step);

// A widget of a screen part found by path; logs which part lacks it (and how to mend the template)
// and gives null when it is missing.
engine::GameObject* Need(const UIChildViewBase& part, std::string_view partName, std::string_view path);
template <typename T> T* Need(const UIChildViewBase& part, std::string_view partName, std::string_view path) {
    engine::GameObject* g = Need(part, partName, path);
    T* found = g ? g->getComponent<T>() : nullptr;
    if (g && !found) {
        engine::logError(
            "Screen part {}: \"{}\" has no widget of the kind the part drives; fix the template.", partName,
            path);
    }
    return found;
}

// Slides a strip's horizontal position to `x` over `seconds` of real time (menus move even while the
// game's clock is stopped), calling `moved` after every step; the slide replaces `slide`.
void SlideStripX(engine::RectTransform& strip, float x, float seconds, engine::TweenHandle& slide,
                 std::function<void()> moved = {});
void SetStripX(engine::RectTransform& strip, float x);

// Makes a scroll area a sideways pager that snaps: no glide after the finger lifts, and the two
// drag listeners. `begin` and `end` are told of the drag's start and end.
void AttachSwipe(engine::ScrollRect& area, std::function<void(const engine::PointerEventData&)> begin,
                 std::function<void(const engine::PointerEventData&)> end);

// Makes a button clickable or not; one that is not reads as unavailable (faded through the
// button's opacity group, when it has one). Null is ignored.
void SetClickable(engine::Button* button, bool clickable);

// Width of the main user-interface root in canvas units (720 before the root exists).
float RootWidth();

} // namespace HomeKit
} // namespace game
