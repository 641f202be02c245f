#include "engine/ui/UISystem.h"

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <algorithm>

namespace engine {

UISystem& uiSystem(Scene& scene) {
    if (UISystem* s = scene.system<UISystem>()) {
        return *s;
    }
    return scene.addSystem<UISystem>();
}

float groupAlpha(const GameObject& object) {
    float alpha = 1;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().getComponent<CanvasGroup>(); g && g->enabled()) {
            alpha *= g->alpha;
        }
    }
    return alpha;
}

bool groupAllowsTouch(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().getComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->blocksRaycasts || !g->interactable) {
                return false;
            }
        }
    }
    return true;
}

namespace {

bool insideMasks(const GameObject& object, const Vec2& screen) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        if (auto* mask = go.getComponent<RectMask>(); mask && mask->enabled()) {
            if (auto* rt = go.getComponent<RectTransform>(); rt && !rt->containsScreenPoint(screen)) {
                return false;
            }
        }
    }
    return true;
}

// `space` is the rectangle t lives in; each level hands its own down, so no element looks its
// parents up again.
void syncTree(Transform& t, const UIRect& space) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) {
        return;
    }
    UIRect own{};
    if (auto* rt = go.getComponent<RectTransform>()) {
        rt->syncLayout(space);
        own = rt->rectIn(space);
    } else if (auto* canvas = go.getComponent<Canvas>()) {
        own = canvas->rect();
    }
    for (Transform* child : t.children()) {
        syncTree(*child, own);
    }
}

bool catchesTouches(const Graphic& g) {
    return g.raycastTarget && g.isActiveAndEnabled();
}

// Whether one of the object's graphics catches touches. The first graphic comes from the object's
// remembered look-ups; only an object that carries more than one is searched in full.
bool hasTouchGraphic(const GameObject& go) {
    const Graphic* first = go.getComponent<Graphic>();
    if (!first) {
        return false;
    }
    if (!first->sharesObject()) {
        return catchesTouches(*first);
    }
    for (const auto& c : go.components()) {
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && catchesTouches(*g)) {
            return true;
        }
    }
    return false;
}

// A branch under a group that lets touches through (or takes none) catches nothing itself.
bool groupPassesTouches(const GameObject& go) {
    const auto* g = go.getComponent<CanvasGroup>();
    return g && g->enabled() && (!g->blocksRaycasts || !g->interactable);
}

// Front-most first: later siblings draw on top, and children on top of their parent.
GameObject* hitInTree(Transform& t, const Vec2& screen) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || groupPassesTouches(go)) {
        return nullptr;
    }
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = hitInTree(**it, screen)) {
            return hit;
        }
    }
    if (!hasTouchGraphic(go)) {
        return nullptr;
    }
    RectTransform* rt = go.getComponent<RectTransform>();
    if (rt && rt->containsScreenPoint(screen) && insideMasks(go, screen)) {
        return groupAllowsTouch(go) ? &go : nullptr;
    }
    return nullptr;
}

// A canvas is a root canvas when no canvas stands above it and the branch down to it is user
// interface all the way (a RectTransform on every object but a scene root carrying the canvas).
bool isRootCanvas(const Canvas& canvas) {
    const Transform& own = canvas.transform();
    if (own.parent() && !own.gameObject().getComponent<RectTransform>()) {
        return false;
    }
    for (const Transform* t = own.parent(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (go.getComponent<Canvas>() || !go.getComponent<RectTransform>()) {
            return false;
        }
    }
    return true;
}

int depthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        ++depth;
    }
    return depth;
}

int componentIndex(const Canvas& canvas) {
    const auto& all = canvas.gameObject().components();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].get() == &canvas) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Whether `a` comes before `b` in a depth-first walk of the scene (neither lies above the other:
// both are root canvases).
bool comesFirstInHierarchy(const Scene& scene, const Canvas& a, const Canvas& b) {
    const Transform* ta = &a.transform();
    const Transform* tb = &b.transform();
    if (ta == tb) {
        return componentIndex(a) < componentIndex(b);
    }
    int da = depthOf(*ta);
    int db = depthOf(*tb);
    for (; da > db; --da) {
        ta = ta->parent();
    }
    for (; db > da; --db) {
        tb = tb->parent();
    }
    while (ta->parent() != tb->parent()) {
        ta = ta->parent();
        tb = tb->parent();
    }
    if (ta == tb) {
        return false; // one lies above the other, which a root canvas never does
    }
    if (!ta->parent()) {
        return scene.rootSiblingIndex(ta->gameObject()) < scene.rootSiblingIndex(tb->gameObject());
    }
    return ta->siblingIndex() < tb->siblingIndex();
}

} // namespace

void UISystem::canvasSwitchedOn(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) {
        m_canvases.push_back(&canvas);
    }
}

void UISystem::canvasSwitchedOff(Canvas& canvas) {
    std::erase(m_canvases, &canvas);
}

const std::vector<Canvas*>& UISystem::canvasesInDrawOrder(Scene& scene) const {
    // Asked several times a frame, so the list is rebuilt in place rather than allocated.
    m_drawOrder.clear();
    for (Canvas* c : m_canvases) {
        if (isRootCanvas(*c)) {
            m_drawOrder.push_back(c);
        }
    }
    // Sorting order first; equal orders draw in hierarchy order, which tells any two apart.
    std::sort(m_drawOrder.begin(), m_drawOrder.end(), [&scene](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) {
            return a->sortingOrder() < b->sortingOrder();
        }
        return comesFirstInHierarchy(scene, *a, *b);
    });
    return m_drawOrder;
}

bool UISystem::laysOutBranch(const Transform& element, const std::vector<Canvas*>& canvases) {
    for (const Transform* t = &element; t; t = t->parent()) {
        const GameObject* go = &t->gameObject();
        for (const Canvas* c : canvases) {
            if (&c->gameObject() == go) {
                return true;
            }
        }
        const Transform* up = t->parent();
        if (const auto* rt = up ? up->gameObject().getComponent<RectTransform>() : nullptr;
            rt && rt->layoutPending()) {
            return false;
        }
    }
    return false;
}

void UISystem::layout(Scene& scene) {
    const Device& dev = services().device();
    // The root canvases in any order: each is fitted and laid out on its own.
    std::vector<Canvas*>& canvases = m_roots;
    canvases.clear();
    for (Canvas* c : m_canvases) {
        if (isRootCanvas(*c)) {
            canvases.push_back(c);
        }
    }
    for (Canvas* c : canvases) {
        c->fitToScreen(dev.screenWidth(), dev.screenHeight());
    }
    // Every setter places its element at once; a pass is only needed where a rectangle that children
    // stand in changed or an element was built or switched on (that element's branch), or where a
    // canvas changed or an element moved in the hierarchy (every canvas).
    const LayoutStamp now{RectTransform::layoutStamp(), Transform::hierarchyStamp()};
    if (now == m_laidOut && RectTransform::pendingLayout().empty()) {
        return;
    }
    RectTransform::takePendingLayout(m_pending);
    const bool everything = now != m_laidOut;
    if (everything) {
        for (Canvas* c : canvases) {
            syncTree(c->transform(), rectOfParentSpace(c->transform()));
        }
        m_laidOut = now;
    }
    for (RectTransform* rt : m_pending) {
        if (&rt->scene() != &scene) {
            m_elsewhere.push_back(rt); // laid out by that scene's pass
            continue;
        }
        // The branch as the whole pass would reach it: switched on and under a canvas that draws.
        Transform& t = rt->transform();
        if (!everything && rt->gameObject().activeInHierarchy() && laysOutBranch(t, canvases)) {
            syncTree(t, rectOfParentSpace(t));
        }
    }
    RectTransform::finishPendingLayout(m_pending);
    for (RectTransform* rt : m_elsewhere) {
        rt->requestLayout();
    }
    m_elsewhere.clear();
}

GameObject* UISystem::raycast(Scene& scene, const Vec2& screen) const {
    const auto& canvases = canvasesInDrawOrder(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = hitInTree((*it)->transform(), screen)) {
            return hit;
        }
    }
    return nullptr;
}

bool UISystem::isPointerOverUI(Scene& scene, const Vec2& screen) const {
    return raycast(scene, screen) != nullptr;
}

bool UISystem::isPointerOverUI(Scene& scene) const {
    return isPointerOverUI(scene, services().input().pointerPosition());
}

template <typename H> H* UISystem::handlerFor(GameObject* from) const {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) {
                return h;
            }
        }
    }
    return nullptr;
}

static GameObject* ownerOf(void* handler, GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (dynamic_cast<void*>(c.get()) == handler) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

void UISystem::preUpdate(Scene& scene) {
    layout(scene);
    const Input& in = services().input();
    const Vec2 pos = in.pointerPosition();

    if (in.pointerDown()) {
        m_down = true;
        m_pressed = raycast(scene, pos);
        m_pressedRef = m_pressed;
        m_dragTarget = nullptr;
        m_dragRef.reset();
        m_event = PointerEventData{};
        m_event.position = m_event.pressPosition = pos;
        m_event.pressed = m_pressed;
        if (auto* h = handlerFor<IPointerDownHandler>(m_pressed)) {
            h->onPointerDown(m_event);
        }
    }
    if (!m_down) {
        return;
    }
    // The pressed object may have been destroyed by a handler.
    GameObject* pressed = m_pressedRef.get();
    if (in.pointerHeld() || in.pointerUp()) {
        m_event.delta = pos - m_event.position;
        m_event.position = pos;
        if (!m_event.dragging && glm::length(pos - m_event.pressPosition) > kDragThreshold && pressed) {
            if (auto* h = handlerFor<IBeginDragHandler>(pressed)) {
                m_dragTarget = ownerOf(dynamic_cast<void*>(h), pressed);
                m_dragRef = m_dragTarget;
                m_event.dragging = true;
                h->onBeginDrag(m_event);
            }
        }
        if (m_event.dragging && m_dragRef && m_event.delta != Vec2(0)) {
            if (auto* h = handlerFor<IDragHandler>(m_dragRef.get())) {
                h->onDrag(m_event);
            }
        }
    }
    if (in.pointerUp()) {
        m_down = false;
        if (auto* h = handlerFor<IPointerUpHandler>(m_pressedRef.get())) {
            h->onPointerUp(m_event);
        }
        if (m_event.dragging) {
            if (auto* h = handlerFor<IEndDragHandler>(m_dragRef.get())) {
                h->onEndDrag(m_event);
            }
        } else if (GameObject* stillPressed = m_pressedRef.get()) {
            // A click needs the release over the same touch target as the press.
            auto* pressHandler = handlerFor<IPointerClickHandler>(stillPressed);
            auto* releaseHandler = handlerFor<IPointerClickHandler>(raycast(scene, pos));
            if (pressHandler && pressHandler == releaseHandler) {
                pressHandler->onPointerClick(m_event);
            }
        }
        m_pressed = nullptr;
        m_pressedRef.reset();
        m_dragTarget = nullptr;
        m_dragRef.reset();
        m_event.dragging = false;
    }
}

void UISystem::postLateUpdate(Scene& scene) {
    layout(scene);
}

} // namespace engine
