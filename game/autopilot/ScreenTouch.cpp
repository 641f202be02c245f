/*
 * Turns screen elements into touch points, judges whether a view is uncovered, and plays a
 * finger's gestures back one step at a time. Tap, Swipe and Wait add steps to one shared queue and
 * inject nothing themselves; Feed takes one step per call, so gestures run in the order they were
 * queued. Points are worked out at queueing time, so an element that moves afterwards is still
 * pressed at its old place.
 */
#include "game/autopilot/ScreenTouch.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/ViewModuleManager.h"

#include <algorithm>

namespace game {

engine::Vec2 CentreOf(const engine::GameObject& g) {
    auto* r = g.getComponent<engine::RectTransform>();
    if (!r) {
        return {0, 0};
    }
    engine::Vec3 c[4];
    r->worldCorners(c);
    // Corners 0 and 2 are opposite, so their average is the middle of the rectangle.
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

bool ViewOnTop(const ViewModuleManager& views, std::string_view name,
               std::initializer_list<std::string_view> seeThrough) {
    engine::GameObject* root = views.PanelRoot(name);
    if (!root || !root->activeInHierarchy()) {
        return false;
    }
    const engine::Transform* parent = root->transform().parent();
    if (!parent) {
        return true;
    }
    // Later siblings are drawn over earlier ones, so the search starts just after the view's own
    // root.
    for (int i = root->transform().siblingIndex() + 1; i < parent->childCount(); ++i) {
        const engine::GameObject& above = parent->child(i)->gameObject();
        const bool ignored = std::any_of(seeThrough.begin(), seeThrough.end(),
                                         [&](std::string_view v) { return views.PanelRoot(v) == &above; });
        if (above.activeSelf() && !ignored) {
            return false;
        }
    }
    return true;
}

void TouchScript::Tap(const engine::GameObject& target, int settleFrames) {
    TapAt(CentreOf(target), settleFrames);
}

void TouchScript::TapAt(engine::Vec2 at, int settleFrames) {
    m_steps.push_back({Step::Kind::Down, at});
    m_steps.push_back({Step::Kind::Up, at});
    Wait(settleFrames);
}

void TouchScript::Swipe(const engine::GameObject& area, float dx, int settleFrames) {
    const engine::Vec2 from = CentreOf(area);
    m_steps.push_back({Step::Kind::Down, from});
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        // With dx = 60 the moves land 10, 20, 30, 40, 50 and 60 pixels from the start, and the
        // release repeats the last point.
        m_steps.push_back({Step::Kind::Move, {from.x + dx * static_cast<float>(i) / steps, from.y}});
    }
    m_steps.push_back({Step::Kind::Up, {from.x + dx, from.y}});
    Wait(settleFrames);
}

void TouchScript::Wait(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_steps.push_back({Step::Kind::Wait, {}});
    }
}

bool TouchScript::Feed(engine::Input& input) {
    if (m_steps.empty()) {
        return false;
    }
    const Step s = m_steps.front();
    m_steps.pop_front();
    switch (s.kind) {
    case Step::Kind::Down:
        input.injectPointerDown(s.at);
        break;
    case Step::Kind::Move:
        input.injectPointerMove(s.at);
        break;
    case Step::Kind::Up:
        input.injectPointerUp(s.at);
        break;
    // A pause uses up its frame without input but still returns true, so the caller keeps holding
    // back.
    case Step::Kind::Wait:
        break;
    }
    return true;
}

} // namespace game
