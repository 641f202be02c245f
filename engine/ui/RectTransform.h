#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

// A rectangle in canvas units: x, y is the lower-left corner in the owner's local space.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(const Vec2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

// The layout of a UI element inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), pivot (fraction of its own), anchored position (pivot offset from the anchor point)
// and size delta (size beyond the anchor span). The transform's local position follows: setting the
// local position (for instance by a tween) moves the anchored position with it.
class RectTransform : public Component {
public:
    ~RectTransform() override;
    void configure(const nlohmann::json& settings) override;

    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    Vec2 anchoredPosition();
    void setAnchorMin(const Vec2& v);
    void setAnchorMax(const Vec2& v);
    void setAnchors(const Vec2& min, const Vec2& max);
    void setPivot(const Vec2& v);
    void setSizeDelta(const Vec2& v);
    void setAnchoredPosition(const Vec2& v);
    // Sets the size along both axes whatever the anchors (sizeDelta adjusted).
    void setSize(const Vec2& size);

    // The element's rectangle in its own local space (pivot at the origin).
    UIRect rect();
    // The rectangle of the space this element lives in: the parent element's, or the canvas's.
    UIRect parentRect() const;
    // World corners (screen pixels for an overlay canvas): lower-left, upper-left, upper-right, lower-right.
    void worldCorners(Vec3 out[4]);
    // Is a screen point inside the element's rectangle (through any rotation and scale)?
    bool containsScreenPoint(const Vec2& screen);
    Vec2 screenToLocal(const Vec2& screen);

    // Re-derives the local position from the anchored position in the current parent rectangle,
    // first adopting any local position that was set from outside.
    void syncLayout();
    // The same with the parent rectangle already known (a layout pass walking down the tree).
    void syncLayout(const UIRect& parent);
    // The element's rectangle when it lives in `parent`.
    UIRect rectIn(const UIRect& parent) const;

    // Grows whenever the space of whole canvases may have changed (a canvas switched on or fitted to
    // another screen): the layout pass then goes through every canvas.
    static std::uint64_t layoutStamp() { return s_layoutStamp; }
    static void layoutChanged() { ++s_layoutStamp; }
    // The elements whose branch is to be laid out again: each one built, switched on, or whose
    // rectangle changed for its children (anchors, pivot, size) since the last pass. An element is
    // listed once and leaves the list when it is destroyed. The layout pass takes the list; its
    // elements keep their mark while the pass runs (one below another marked one is laid out with
    // that one's branch), and the pass ends by clearing the marks.
    static const std::vector<RectTransform*>& pendingLayout() { return s_pending; }
    static void takePendingLayout(std::vector<RectTransform*>& out) { out.swap(s_pending); }
    static void finishPendingLayout(std::vector<RectTransform*>& taken);
    bool layoutPending() const { return m_pending; }
    void requestLayout() {
        if (!m_pending) {
            m_pending = true;
            s_pending.push_back(this);
        }
    }
    void awake() override;
    void onEnable() override { requestLayout(); }

private:
    // Where the anchor box of `parent` puts the pivot, in parent local space.
    Vec2 anchorPointIn(const UIRect& parent) const;
    Vec2 anchorPoint() const { return anchorPointIn(parentRect()); }
    void writeLocalPosition() { writeLocalPosition(parentRect()); }
    void writeLocalPosition(const UIRect& parent);

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_anchoredPosition{0, 0};
    Vec2 m_written{0, 0};
    bool m_hasWritten = false;
    bool m_pending = false; // listed in s_pending
    static inline std::uint64_t s_layoutStamp = 0;
    static inline std::vector<RectTransform*> s_pending;
};

// The rectangle any UI element's parent provides; implemented by RectTransform and Canvas.
UIRect rectOfParentSpace(const Transform& child);

} // namespace engine
