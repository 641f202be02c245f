#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneSystem.h"
#include "engine/ui/UIEvents.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class RectTransform;
class Transform;
class Graphic;
class Scene;

// Keeps every canvas fitted to the screen and its layout current, and turns the finger into UI
// events: press, release, click, and drags (which begin once the finger has moved more than the
// drag threshold). Runs before the components' update, so a click is seen in the same frame.
class UISystem : public SceneSystem {
public:
    static constexpr float kDragThreshold = 10.0f; // pixels

    void preUpdate(Scene& scene) override;
    void postLateUpdate(Scene& scene) override;

    // The front-most touchable element under a screen point, or null.
    GameObject* raycast(Scene& scene, const Vec2& screen) const;
    // Is the point over any touchable UI element (what the battle asks before treating a touch as fire)?
    bool isPointerOverUI(Scene& scene, const Vec2& screen) const;
    bool isPointerOverUI(Scene& scene) const;
    // Root canvases in draw order (back to front), and their elements in draw order. A canvas sits
    // on a scene root or on a user-interface element (RectTransform) under a user-interface root;
    // a canvas below another canvas belongs to that one.
    // The list is the system's own, good until the next call.
    const std::vector<Canvas*>& canvasesInDrawOrder(Scene& scene) const;
    void layout(Scene& scene);

    // Kept by the canvases themselves as they are switched on and off.
    void canvasSwitchedOn(Canvas& canvas);
    void canvasSwitchedOff(Canvas& canvas);

    const PointerEventData& pointer() const { return m_event; }

private:
    template <typename H> H* handlerFor(GameObject* from) const;
    // Whether the pass lays out the branch of a listed element itself: it lies in the tree of one
    // of these canvases, and no element above it is listed too (whose branch holds it).
    static bool laysOutBranch(const Transform& element, const std::vector<Canvas*>& canvases);
    GameObject* m_pressed = nullptr;
    GameObject* m_dragTarget = nullptr;
    Ref<GameObject> m_pressedRef;
    Ref<GameObject> m_dragRef;
    PointerEventData m_event;
    bool m_down = false;
    std::vector<Canvas*> m_canvases; // every canvas switched on, root or not, in no order
    mutable std::vector<Canvas*> m_drawOrder;
    std::vector<Canvas*> m_roots; // the root canvases of the last layout, in no order
    // The layout and hierarchy stamps of the last layout pass.
    struct LayoutStamp {
        std::uint64_t rects = ~std::uint64_t{0};
        std::uint64_t hierarchy = ~std::uint64_t{0};
        bool operator==(const LayoutStamp&) const = default;
    };
    LayoutStamp m_laidOut;
    std::vector<RectTransform*> m_pending;   // the elements taken for this pass
    std::vector<RectTransform*> m_elsewhere; // those of them that belong to another scene
};

// The UI system of the current scene, added on first use.
UISystem& uiSystem(Scene& scene);

// Effective opacity of an element: its colour alpha times every CanvasGroup above it.
float groupAlpha(const GameObject& object);
// False when a CanvasGroup above it blocks touches or is not interactable.
bool groupAllowsTouch(const GameObject& object);

} // namespace engine
