#include "engine/ui/UISystem.h"

#include "engine/app/Runtime.h"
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

// Front-most first: later siblings draw on top, and children on top of their parent.
GameObject* hitInTree(Transform& t, const Vec2& screen) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) {
        return nullptr;
    }
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = hitInTree(**it, screen)) {
            return hit;
        }
    }
    for (Graphic* g : go.getComponents<Graphic>()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) {
            continue;
        }
        RectTransform* rt = g->rectTransform();
        if (rt && rt->containsScreenPoint(screen) && insideMasks(go, screen)) {
            return groupAllowsTouch(go) ? &go : nullptr;
        }
    }
    return nullptr;
}

// The root canvases of an active branch, in hierarchy order. This runs every frame, so it stops
// where it can: a canvas ends its branch (canvases below it belong to it), and only user-interface
// elements (with a RectTransform) can hold a canvas, so the 3D world's branches are never walked.
void collectRootCanvases(Transform& t, std::vector<Canvas*>& out) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf()) {
        return;
    }
    bool found = false;
    for (Canvas* c : go.getComponents<Canvas>()) {
        found = true;
        if (c->isActiveAndEnabled()) {
            out.push_back(c);
        }
    }
    if (found) {
        return;
    }
    for (Transform* child : t.children()) {
        if (child->gameObject().getComponent<RectTransform>()) {
            collectRootCanvases(*child, out);
        }
    }
}

} // namespace

std::vector<Canvas*> UISystem::canvasesInDrawOrder(Scene& scene) const {
    std::vector<Canvas*> canvases;
    for (GameObject* root : scene.roots()) {
        if (root->getComponent<Canvas>() || root->getComponent<RectTransform>()) {
            collectRootCanvases(root->transform(), canvases);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return canvases;
}

void UISystem::layout(Scene& scene) {
    Device& dev = Runtime::current().device();
    for (Canvas* c : canvasesInDrawOrder(scene)) {
        c->fitToScreen(dev.screenWidth(), dev.screenHeight());
        syncTree(c->transform(), rectOfParentSpace(c->transform()));
    }
}

GameObject* UISystem::raycast(Scene& scene, const Vec2& screen) const {
    auto canvases = canvasesInDrawOrder(scene);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (GameObject* hit = hitInTree((*it)->transform(), screen)) {
            return hit;
        }
    }
    return nullptr;
}

bool UISystem::isPointerOverUI(Scene& scene, const Vec2& screen) const { return raycast(scene, screen) != nullptr; }

bool UISystem::isPointerOverUI(Scene& scene) const {
    return isPointerOverUI(scene, Runtime::current().input().pointerPosition());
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
    Input& in = Runtime::current().input();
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

void UISystem::postLateUpdate(Scene& scene) { layout(scene); }

} // namespace engine
