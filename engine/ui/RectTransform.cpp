/*
 * Derives a UI element's rectangle and local position from its anchors, pivot, size and the
 * parent's rectangle. Placement goes both ways: writeLocalPosition pushes the anchored position
 * into the transform and remembers what it wrote, and syncLayout compares the two to adopt moves
 * made from outside. Changes that alter the rectangle for children also put the element on a
 * shared pending list, which a layout pass takes and hands back to finishPendingLayout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UIRect rectOfParentSpace(const Transform& child) {
    const Transform* parent = child.parent();
    if (!parent) {
        return {};
    }
    GameObject& p = parent->gameObject();
    // An element's own rectangle wins over a canvas on the same object. rect() asks for its
    // parent's rectangle in turn, so this climbs the tree until a canvas or a parent with neither
    // ends it; the latter gives an empty rectangle.
    if (auto* rt = p.getComponent<RectTransform>()) {
        return rt->rect();
    }
    if (auto* canvas = p.getComponent<Canvas>()) {
        return canvas->rect();
    }
    return {};
}

void RectTransform::configure(const nlohmann::json& s) {
    m_anchorMin = jsonVec2(s, "anchorMin", m_anchorMin);
    m_anchorMax = jsonVec2(s, "anchorMax", m_anchorMax);
    m_pivot = jsonVec2(s, "pivot", m_pivot);
    m_sizeDelta = jsonVec2(s, "sizeDelta", m_sizeDelta);
    m_anchoredPosition = jsonVec2(s, "anchoredPosition", m_anchoredPosition);
    transform().setLaidOut();
    requestLayout();
    // Placed at once, so a move by game code before the first layout (a number set over a robot as
    // it is made) counts as a move and is kept, instead of being laid back over.
    writeLocalPosition();
}

void RectTransform::awake() {
    transform().setLaidOut();
    requestLayout();
}

RectTransform::~RectTransform() {
    // The list holds raw pointers, so a listed element must leave it before its memory goes.
    if (m_pending) {
        std::erase(s_pending, this); // (a pass in progress destroys nothing)
    }
}

void RectTransform::finishPendingLayout(std::vector<RectTransform*>& taken) {
    for (RectTransform* rt : taken) {
        // Until the mark is cleared, requestLayout does nothing for this element, so a request
        // made during the pass does not list it again.
        rt->m_pending = false;
    }
    taken.clear();
}

UIRect RectTransform::parentRect() const {
    return rectOfParentSpace(transform());
}

// The pivot picks a point between the two anchors. In a parent with x = -360 and width 720,
// anchors 0 and 0.5 lie at -360 and 0, and a pivot of 0.5 gives -180.
Vec2 RectTransform::anchorPointIn(const UIRect& p) const {
    const Vec2 size(p.width, p.height);
    const Vec2 aMin = p.min() + m_anchorMin * size;
    const Vec2 aMax = p.min() + m_anchorMax * size;
    return aMin + (aMax - aMin) * m_pivot;
}

UIRect RectTransform::rect() {
    return rectIn(parentRect());
}

UIRect RectTransform::rectIn(const UIRect& p) const {
    // Anchors 0 to 1 in a parent 720 wide with a size delta of -40 give a width of 680; with pivot
    // 0.5 the left edge is at -340.
    const Vec2 size = (m_anchorMax - m_anchorMin) * Vec2(p.width, p.height) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

void RectTransform::writeLocalPosition(const UIRect& parent) {
    Vec3 lp = transform().localPosition();
    const Vec2 target = anchorPointIn(parent) + m_anchoredPosition;
    // Laid out every frame: only a real move counts as a change of the transform.
    if (lp.x != target.x || lp.y != target.y) {
        lp.x = target.x;
        lp.y = target.y;
        transform().setLocalPosition(lp);
    }
    // Recorded even when nothing had to be written, since syncLayout takes any difference from
    // this value as an outside move. Only x and y are laid out; z keeps its value.
    m_written = target;
    m_hasWritten = true;
}

void RectTransform::syncLayout() {
    syncLayout(parentRect());
}

void RectTransform::syncLayout(const UIRect& parent) {
    const Vec3 lp = transform().localPosition();
    // Adopting must come before the write below, which would otherwise undo the move. With the
    // anchor point at -180 and a tween leaving x at -150, the anchored x becomes 30 and the write
    // lands on -150 again. Before the first write there is nothing to compare with.
    if (m_hasWritten && (lp.x != m_written.x || lp.y != m_written.y)) {
        // Moved from outside (a tween, game code): the anchored position follows.
        m_anchoredPosition = Vec2(lp.x, lp.y) - anchorPointIn(parent);
    }
    writeLocalPosition(parent);
}

Vec2 RectTransform::anchoredPosition() {
    syncLayout();
    return m_anchoredPosition;
}

void RectTransform::setAnchoredPosition(const Vec2& v) {
    // No sync first, because the new value replaces any outside move. Children need no layout
    // either: their parent rectangle depends on size and pivot, not on position.
    m_anchoredPosition = v;
    writeLocalPosition();
}

void RectTransform::setAnchorMin(const Vec2& v) {
    const UIRect parent = parentRect();
    // An outside move has to be adopted while the old anchors still hold, or its offset would be
    // measured from the wrong point. The other setters that sync first follow the same order.
    syncLayout(parent);
    if (m_anchorMin != v) {
        requestLayout();
    }
    m_anchorMin = v;
    writeLocalPosition(parent);
}

void RectTransform::setAnchorMax(const Vec2& v) {
    const UIRect parent = parentRect();
    syncLayout(parent);
    if (m_anchorMax != v) {
        requestLayout();
    }
    m_anchorMax = v;
    writeLocalPosition(parent);
}

void RectTransform::setAnchors(const Vec2& min, const Vec2& max) {
    const UIRect parent = parentRect();
    syncLayout(parent);
    if (m_anchorMin != min || m_anchorMax != max) {
        requestLayout();
    }
    m_anchorMin = min;
    m_anchorMax = max;
    writeLocalPosition(parent);
}

void RectTransform::setPivot(const Vec2& v) {
    const UIRect parent = parentRect();
    syncLayout(parent);
    // The pivot is the origin of the element's own space, so moving it shifts the rectangle its
    // children are anchored in.
    if (m_pivot != v) {
        requestLayout();
    }
    m_pivot = v;
    writeLocalPosition(parent);
}

void RectTransform::setSizeDelta(const Vec2& v) {
    const UIRect parent = parentRect();
    syncLayout(parent);
    if (m_sizeDelta != v) {
        requestLayout();
    }
    m_sizeDelta = v;
    writeLocalPosition(parent);
}

void RectTransform::setSize(const Vec2& size) {
    const UIRect p = parentRect();
    // Takes off the part the anchors already span: a width of 600 with anchors 0 to 1 in a parent
    // 720 wide becomes a size delta of -120.
    setSizeDelta(size - (m_anchorMax - m_anchorMin) * Vec2(p.width, p.height));
}

void RectTransform::worldCorners(Vec3 out[4]) {
    const UIRect r = rect();
    const Transform& t = transform();
    out[0] = t.transformPoint({r.x, r.y, 0});
    out[1] = t.transformPoint({r.x, r.y + r.height, 0});
    out[2] = t.transformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t.transformPoint({r.x + r.width, r.y, 0});
}

Vec2 RectTransform::screenToLocal(const Vec2& screen) {
    // The screen point borrows the element's own depth, so for an element that is not tilted it
    // lies in the element's plane.
    const Vec3 world(screen.x, screen.y, transform().position().z);
    const Vec3 local = transform().inverseTransformPoint(world);
    return {local.x, local.y};
}

bool RectTransform::containsScreenPoint(const Vec2& screen) {
    return rect().contains(screenToLocal(screen));
}

} // namespace engine
