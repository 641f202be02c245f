#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Services.h"
#include "engine/time/Time.h"
#include "engine/tweens/Tween.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Owns every game object, the clocks, the routines and the tweens, and runs the frame. It holds the
// services of the run it belongs to and hands them to each system it attaches.
class Scene {
public:
    explicit Scene(Services services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject* createObject(std::string name, Transform* parent = nullptr);
    // Deferred: the object (with its children) or component goes at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);
    // Immediate removal; for tear-down and tools, not for game code in the middle of a frame.
    void destroyImmediate(GameObject* object);

    // Active objects only. A name containing "/" is a path from a root object.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <typename T> T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : m_updateOrder) {
            if (auto* t = dynamic_cast<T*>(c);
                t && !t->destroyPending() && (includeInactive || c->isActiveAndEnabled())) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<GameObject*>& roots() const { return m_roots; }
    size_t objectCount() const { return m_objects.size() - m_objectGaps; }

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    RoutineScheduler& routines() { return m_routines; }
    TweenManager& tweens() { return m_tweens; }
    // The run's input, device, resources and store, with this scene's clock.
    const Services& services() const { return m_services; }

    template <typename T, typename... Args> T& addSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        m_systems.push_back({std::type_index(typeid(T)), std::move(system)});
        static_cast<SceneSystem&>(ref).m_services = &m_services;
        ref.onAttach(*this);
        return ref;
    }
    // Takes a system out of the frame (a renderer that is about to go away); false when none was there.
    // Not from inside the system's own hooks.
    template <typename T> bool removeSystem() {
        for (auto it = m_systems.begin(); it != m_systems.end(); ++it) {
            if (it->type == std::type_index(typeid(T))) {
                m_systems.erase(it);
                return true;
            }
        }
        return false;
    }
    template <typename T> T* system() const {
        for (const auto& s : m_systems) {
            if (s.type == std::type_index(typeid(T))) {
                return static_cast<T*>(s.system.get());
            }
        }
        return nullptr;
    }

    // One frame of `realDelta` seconds, in this order:
    //   physics steps (fixed 0.02 s of scaled time; fixedUpdate, then the step and its contact
    //   callbacks) → start → update → routines → tweens → lateUpdate → late tweens → render →
    //   end-of-frame routines → deferred destroys.
    // Input is sampled by the runtime before this.
    void step(float realDelta);

    // Bookkeeping called by GameObject, Component and Transform.
    void onComponentAdded(Component& component);
    // A component taken up again for a new job (a pooled object's part) moves to the end of the
    // update order and starts again, as if it had just been added: it runs from the next frame on,
    // after every component present now. Nothing for a component this scene does not update.
    void requeueComponent(Component& component);
    void onComponentEnabledChanged(Component& component);
    // A live component left or came back to its update or lateUpdate calls (Component::setUpdateAsleep).
    void onUpdateAsleepChanged(Component& component);
    void onHierarchyActivationMaybeChanged(GameObject& object, bool wasActiveInHierarchy);
    void onRootChanged(GameObject& object, bool wasRoot, bool isRoot);
    int rootSiblingIndex(const GameObject& object) const;
    void setRootSiblingIndex(GameObject& object, int index);
    // While a construction batch is open (template instantiation), awake/onEnable wait until the
    // whole tree is built and configured.
    void beginConstruction() { ++m_constructionDepth; }
    void endConstruction();

    // Hands each watched transform that moved since the last call (or whose move carried it
    // along) to `each`, once, a parent before what its move carried, and empties the log.
    template <typename Each> void takeMovedWatched(Each each) {
        for (Transform* t : m_movedWatched) {
            if (t) {
                t->m_movedSlot = 0;
                each(*t);
            }
        }
        m_movedWatched.clear();
    }

private:
    static constexpr size_t kActivationRoom = 256;

    struct SystemSlot {
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };

    // The components a frame pass visits, in update order (by their place, Component::m_order):
    // those switched on that may still have something to do in the pass. A component joins when
    // it is switched on and leaves when it is switched off or shows that its class has nothing for
    // the pass, so a frame walks a few dozen components, not every pooled one.
    struct FrameList {
        explicit FrameList(bool Component::*member) : in(member) {}
        std::vector<Component*> items;
        std::uint64_t version = 0; // grows with every change, so a walk knows to find its place again
        bool Component::*in;       // the component's own note that it is in this list
        void insert(Component& component);
        void remove(Component& component);
        std::vector<Component*>::iterator placeOf(std::uint64_t order); // the first at or after it
    };
    template <typename Call> void walk(FrameList& list, Call call);
    void joinFrame(Component& component);
    void leaveFrame(Component& component);
    static bool runsThisFrame(const Component& component);
    void activateComponent(Component& component);
    void deactivateComponent(Component& component);
    void setSubtreeActive(Transform& t, bool active, bool changeRoot);
    void markDestroy(Transform& t);
    void finishComponent(Component& component);
    void flushDestroys();
    void removeObjectNow(GameObject& object);

    // Closes the gaps that removals and requeues left in the object and update lists, keeping
    // their order, once they are many; until then every walk of the lists steps over them.
    void compactLists();

    friend class Transform;
    // Kept by the transforms themselves (Transform::logMoved), null where one was destroyed;
    // outlives the objects, whose transforms leave it as they go.
    std::vector<Transform*> m_movedWatched;
    std::vector<std::unique_ptr<GameObject>> m_objects; // in creation order; null where removed
    std::vector<GameObject*> m_roots;
    std::vector<Component*> m_updateOrder; // every component in update order; null where destroyed
    size_t m_objectGaps = 0;               // null entries of m_objects
    size_t m_orderGaps = 0;                // null entries of m_updateOrder
    FrameList m_starting{&Component::m_inStarting};
    FrameList m_fixedUpdating{&Component::m_inFixedUpdating};
    FrameList m_updating{&Component::m_inUpdating};
    FrameList m_lateUpdating{&Component::m_inLateUpdating};
    std::uint64_t m_lastOrder = 0; // the place of the component added or requeued last
    std::vector<GameObject*> m_pendingObjects;
    std::vector<Component*> m_pendingComponents;
    std::vector<Component*> m_constructed;
    std::vector<Component*> m_activationComponents; // scratch of setSubtreeActive
    std::vector<Transform*> m_activationChildren;   // scratch of setSubtreeActive
    std::vector<Transform*> m_removalChildren;      // scratch of removeObjectNow
    std::vector<Component*> m_flushComponents;      // scratch of flushDestroys
    std::vector<GameObject*> m_flushObjects;        // scratch of flushDestroys
    std::vector<GameObject*> m_flushTops;           // scratch of flushDestroys
    std::vector<SystemSlot> m_systems;
    Time m_time;
    RoutineScheduler m_routines;
    TweenManager m_tweens;
    Services m_services;
    int m_constructionDepth = 0;
    bool m_tearingDown = false;
};

} // namespace engine
