#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

#include <algorithm>

namespace engine {

Scene::Scene(Services services) : m_routines(m_time), m_services(std::move(services)) {
    m_services.m_time = &m_time;
    // Room for switching a large object (a fighter with its parts) on or off from the first time.
    m_activationComponents.reserve(kActivationRoom);
    m_activationChildren.reserve(kActivationRoom);
}

Scene::~Scene() {
    m_tearingDown = true;
    m_tweens.killAll(false);
    m_routines.stopAll();
    // Children go with their roots; copy because removal edits the list.
    auto roots = m_roots;
    for (GameObject* root : roots) {
        destroyImmediate(root);
    }
    m_systems.clear();
}

GameObject* Scene::createObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->m_slot = m_objects.size();
    m_objects.push_back(std::move(object));
    if (parent) {
        raw->transform().m_parent = parent;
        parent->m_children.push_back(&raw->transform());
        raw->refreshActiveInHierarchy();
    } else {
        m_roots.push_back(raw);
    }
    return raw;
}

void Scene::onComponentAdded(Component& component) {
    component.m_order = ++m_lastOrder;
    component.m_updateSlot = m_updateOrder.size();
    m_updateOrder.push_back(&component);
    if (m_constructionDepth > 0) {
        m_constructed.push_back(&component);
        return;
    }
    if (component.gameObject().activeInHierarchy()) {
        activateComponent(component);
    }
}

void Scene::endConstruction() {
    if (--m_constructionDepth > 0) {
        return;
    }
    auto built = std::move(m_constructed);
    m_constructed.clear();
    for (Component* c : built) {
        if (!c->destroyPending() && c->gameObject().activeInHierarchy()) {
            activateComponent(*c);
        }
    }
}

void Scene::activateComponent(Component& c) {
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.awake();
    }
    if (c.m_enabled && !c.m_enabledCalled && !c.m_destroyPending && c.gameObject().activeInHierarchy()) {
        c.m_enabledCalled = true;
        joinFrame(c);
        c.onEnable();
    }
}

void Scene::deactivateComponent(Component& c) {
    if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        leaveFrame(c);
        c.onDisable();
    }
}

void Scene::joinFrame(Component& c) {
    if (!c.m_started) {
        m_starting.insert(c);
    }
    if (!c.m_noFixedUpdate) {
        m_fixedUpdating.insert(c);
    }
    if (!c.m_noUpdate && !c.m_updateAsleep) {
        m_updating.insert(c);
    }
    if (!c.m_noLateUpdate && !c.m_lateUpdateAsleep) {
        m_lateUpdating.insert(c);
    }
}

void Scene::onUpdateAsleepChanged(Component& c) {
    if (!c.m_enabledCalled) {
        return; // joins as it says when it is next switched on
    }
    if (c.m_updateAsleep) {
        m_updating.remove(c);
    } else if (!c.m_noUpdate) {
        m_updating.insert(c);
    }
    if (c.m_lateUpdateAsleep) {
        m_lateUpdating.remove(c);
    } else if (!c.m_noLateUpdate) {
        m_lateUpdating.insert(c);
    }
}

void Scene::leaveFrame(Component& c) {
    for (FrameList* list : {&m_starting, &m_fixedUpdating, &m_updating, &m_lateUpdating}) {
        list->remove(c);
    }
}

std::vector<Component*>::iterator Scene::FrameList::placeOf(std::uint64_t order) {
    return std::lower_bound(items.begin(), items.end(), order,
                            [](const Component* c, std::uint64_t o) { return c->m_order < o; });
}

void Scene::FrameList::insert(Component& c) {
    if (c.*in) {
        return;
    }
    c.*in = true;
    items.insert(placeOf(c.m_order), &c);
    ++version;
}

void Scene::FrameList::remove(Component& c) {
    if (!(c.*in)) {
        return;
    }
    c.*in = false;
    auto it = placeOf(c.m_order);
    if (it != items.end() && *it == &c) {
        items.erase(it);
        ++version;
    }
}

// Calls `call` for each component of the list in update order. Callbacks may take components in
// and out of any list: the walk goes on after the last component it visited, and a component
// taken up during the walk (which has a later place than all) waits for the next one.
template <typename Call> void Scene::walk(FrameList& list, Call call) {
    // Every component has a place at or before the last one given out, so until the list changes
    // the walk ends with the list; after a change it ends before the first component taken up since
    // the walk began.
    const std::uint64_t end = m_lastOrder;
    std::uint64_t visited = 0;
    std::uint64_t seen = list.version;
    size_t i = 0;
    size_t stop = list.items.size();
    for (;;) {
        if (list.version != seen) {
            i = static_cast<size_t>(list.placeOf(visited + 1) - list.items.begin());
            // Those taken up since have the last places, so they are at the end if anywhere.
            stop = list.items.size();
            if (stop > 0 && list.items.back()->m_order > end) {
                stop = static_cast<size_t>(list.placeOf(end + 1) - list.items.begin());
            }
            seen = list.version;
        }
        if (i >= stop) {
            return;
        }
        Component& c = *list.items[i++];
        visited = c.m_order;
        call(c);
    }
}

void Scene::onComponentEnabledChanged(Component& c) {
    if (!c.gameObject().activeInHierarchy() || m_constructionDepth > 0) {
        return;
    }
    if (c.m_enabled) {
        activateComponent(c);
    } else {
        deactivateComponent(c);
    }
}

void Scene::setSubtreeActive(Transform& t, bool active, bool changeRoot) {
    GameObject& go = t.gameObject();
    if (!changeRoot && !go.activeSelf()) {
        return; // this branch stays inactive either way
    }
    // Callbacks may add components or children, and may toggle other objects (which reenters here):
    // each call works on its own stretch at the end of the shared scratch lists, by index, and
    // trims them back when done, so a warm scene toggles objects without touching the heap.
    const size_t firstComponent = m_activationComponents.size();
    for (auto& c : go.m_components) {
        m_activationComponents.push_back(c.get());
    }
    const size_t endComponent = m_activationComponents.size();
    for (size_t i = firstComponent; i < endComponent; ++i) {
        Component* c = m_activationComponents[i];
        if (active) {
            activateComponent(*c);
        } else {
            deactivateComponent(*c);
            m_routines.stopAllOf(*c);
        }
    }
    m_activationComponents.resize(firstComponent);
    const size_t firstChild = m_activationChildren.size();
    m_activationChildren.insert(m_activationChildren.end(), t.children().begin(), t.children().end());
    const size_t endChild = m_activationChildren.size();
    for (size_t i = firstChild; i < endChild; ++i) {
        setSubtreeActive(*m_activationChildren[i], active, false);
    }
    m_activationChildren.resize(firstChild);
}

void Scene::onHierarchyActivationMaybeChanged(GameObject& object, bool wasActive) {
    const bool now = object.activeInHierarchy();
    if (now == wasActive || m_constructionDepth > 0) {
        return;
    }
    setSubtreeActive(object.transform(), now, true);
}

void Scene::requeueComponent(Component& component) {
    const size_t slot = component.m_updateSlot;
    if (slot >= m_updateOrder.size() || m_updateOrder[slot] != &component) {
        return;
    }
    m_updateOrder[slot] = nullptr; // compacted with the destroyed ones (compactLists)
    ++m_orderGaps;
    component.m_updateSlot = m_updateOrder.size();
    m_updateOrder.push_back(&component);
    const bool live = component.m_enabledCalled;
    if (live) {
        leaveFrame(component);
    }
    component.m_order = ++m_lastOrder;
    component.m_started = false;
    if (live) {
        joinFrame(component);
    }
}

void Scene::destroy(GameObject* object) {
    if (!object || object->m_destroyPending) {
        return;
    }
    markDestroy(object->transform());
    m_pendingObjects.push_back(object);
}

void Scene::markDestroy(Transform& t) {
    GameObject& go = t.gameObject();
    go.m_destroyPending = true;
    for (auto& c : go.m_components) {
        c->m_destroyPending = true;
    }
    for (Transform* child : t.children()) {
        markDestroy(*child);
    }
}

void Scene::destroy(Component* component) {
    if (!component || component->m_destroyPending) {
        return;
    }
    component->m_destroyPending = true;
    m_pendingComponents.push_back(component);
}

void Scene::finishComponent(Component& c) {
    deactivateComponent(c);
    if (c.m_awoken) {
        c.onDestroy();
    }
    m_routines.stopAllOf(c);
    for (auto& s : m_systems) {
        s.system->onComponentDestroyed(c);
    }
    if (c.m_updateSlot < m_updateOrder.size() && m_updateOrder[c.m_updateSlot] == &c) {
        m_updateOrder[c.m_updateSlot] = nullptr;
        ++m_orderGaps;
    }
}

void Scene::removeObjectNow(GameObject& object) {
    // Children first, so each sees its parent still in place during its callbacks. The list is
    // taken onto a stretch of the shared scratch list, which the removals may grow past.
    const auto& children = object.transform().children();
    const size_t firstChild = m_removalChildren.size();
    m_removalChildren.insert(m_removalChildren.end(), children.begin(), children.end());
    const size_t endChild = m_removalChildren.size();
    for (size_t i = firstChild; i < endChild; ++i) {
        removeObjectNow(m_removalChildren[i]->gameObject());
    }
    m_removalChildren.resize(firstChild);
    for (auto& c : object.m_components) {
        finishComponent(*c);
        std::erase(m_pendingComponents, c.get());
    }
    std::erase(m_pendingObjects, &object);
    if (object.transform().parent()) {
        object.transform().detachFromParent();
    } else {
        std::erase(m_roots, &object);
    }
    const size_t slot = object.m_slot;
    if (slot < m_objects.size() && m_objects[slot].get() == &object) {
        std::unique_ptr<GameObject> owned = std::move(m_objects[slot]);
        ++m_objectGaps;
        owned.reset();
    }
}

void Scene::destroyImmediate(GameObject* object) {
    if (!object) {
        return;
    }
    removeObjectNow(*object);
    compactLists();
}

void Scene::compactLists() {
    // A list is closed up once a quarter of it is gaps, so a frame that frees or requeues a few
    // components does not move every entry behind them.
    if (m_objectGaps > 0 && m_objectGaps * 4 >= m_objects.size()) {
        m_objectGaps = 0;
        std::erase(m_objects, nullptr);
        for (size_t i = 0; i < m_objects.size(); ++i) {
            m_objects[i]->m_slot = i;
        }
    }
    if (m_orderGaps > 0 && m_orderGaps * 4 >= m_updateOrder.size()) {
        m_orderGaps = 0;
        std::erase(m_updateOrder, nullptr);
        for (size_t i = 0; i < m_updateOrder.size(); ++i) {
            m_updateOrder[i]->m_updateSlot = i;
        }
    }
}

void Scene::flushDestroys() {
    // The pending lists trade places with scratch lists, so both keep their room from frame to frame.
    while (!m_pendingObjects.empty() || !m_pendingComponents.empty()) {
        std::vector<Component*>& components = m_flushComponents;
        components.clear();
        components.swap(m_pendingComponents);
        for (Component* c : components) {
            GameObject& go = c->gameObject();
            if (go.m_destroyPending) {
                continue; // goes with its object
            }
            finishComponent(*c);
            auto it = std::find_if(go.m_components.begin(), go.m_components.end(),
                                   [&](const auto& p) { return p.get() == c; });
            if (it != go.m_components.end()) {
                go.m_components.erase(it);
                go.forgetLookups();
            }
        }
        std::vector<GameObject*>& objects = m_flushObjects;
        objects.clear();
        objects.swap(m_pendingObjects);
        // Decide first which are tops of destroyed branches: removing a parent frees its children.
        // A branch marked for removal is marked all the way down, so an object whose parent is
        // marked goes with a destroyed branch above it.
        std::vector<GameObject*>& tops = m_flushTops;
        tops.clear();
        for (GameObject* go : objects) {
            const Transform* p = go->transform().parent();
            if (!p || !p->gameObject().m_destroyPending) {
                tops.push_back(go);
            }
        }
        for (GameObject* go : tops) {
            removeObjectNow(*go);
        }
    }
    compactLists();
}

GameObject* Scene::find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (GameObject* root : m_roots) {
            if (root->name() == rootName && root->activeInHierarchy()) {
                Transform* t = root->transform().find(nameOrPath.substr(slash + 1));
                if (t && t->gameObject().activeInHierarchy()) {
                    return &t->gameObject();
                }
            }
        }
        return nullptr;
    }
    for (const auto& o : m_objects) {
        if (o && o->name() == nameOrPath && !o->m_destroyPending && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : m_objects) {
        if (o && o->tag() == tag && !o->m_destroyPending && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : m_objects) {
        if (o && o->tag() == tag && !o->m_destroyPending && o->activeInHierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

void Scene::onRootChanged(GameObject& object, bool wasRoot, bool isRoot) {
    if (wasRoot && !isRoot) {
        std::erase(m_roots, &object);
    } else if (!wasRoot && isRoot) {
        m_roots.push_back(&object);
    }
}

int Scene::rootSiblingIndex(const GameObject& object) const {
    auto it = std::find(m_roots.begin(), m_roots.end(), &object);
    return it == m_roots.end() ? -1 : static_cast<int>(it - m_roots.begin());
}

void Scene::setRootSiblingIndex(GameObject& object, int index) {
    std::erase(m_roots, &object);
    index = std::clamp(index, 0, static_cast<int>(m_roots.size()));
    m_roots.insert(m_roots.begin() + index, &object);
}

// Whether a component takes part in this frame's calls; isActiveAndEnabled, read in place, as it
// is asked for every component in every pass.
bool Scene::runsThisFrame(const Component& c) {
    return c.m_started && c.m_enabled && !c.m_destroyPending && c.m_gameObject->m_activeInHierarchy;
}

void Scene::step(float realDelta) {
    m_time.beginFrame(realDelta);

    const int steps = m_time.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        m_time.setInFixedStep(true);
        walk(m_fixedUpdating, [this](Component& c) {
            if (runsThisFrame(c)) {
                c.fixedUpdate();
                if (c.m_noFixedUpdate) {
                    m_fixedUpdating.remove(c);
                }
            }
        });
        for (auto& s : m_systems) {
            s.system->fixedStep(*this, Time::kFixedDeltaTime);
        }
        m_time.advanceFixedTime();
        m_time.setInFixedStep(false);
    }

    for (auto& s : m_systems) {
        s.system->preUpdate(*this);
    }

    // Start for every component that has not started yet, before any update of this frame.
    walk(m_starting, [this](Component& c) {
        if (!c.m_started && c.isActiveAndEnabled()) {
            c.m_started = true;
            m_starting.remove(c);
            c.start();
        }
    });
    walk(m_updating, [this](Component& c) {
        if (runsThisFrame(c)) {
            c.update();
            if (c.m_noUpdate) {
                m_updating.remove(c);
            }
        }
    });

    m_routines.resumeAfterUpdate();
    m_tweens.update(m_time, TweenUpdate::Normal);

    walk(m_lateUpdating, [this](Component& c) {
        if (runsThisFrame(c)) {
            c.lateUpdate();
            if (c.m_noLateUpdate) {
                m_lateUpdating.remove(c);
            }
        }
    });
    m_tweens.update(m_time, TweenUpdate::Late);

    for (auto& s : m_systems) {
        s.system->postLateUpdate(*this);
    }
    for (auto& s : m_systems) {
        s.system->render(*this);
    }

    m_routines.resumeEndOfFrame();
    flushDestroys();
}

} // namespace engine
