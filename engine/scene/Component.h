#pragma once

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Services.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace engine {

class GameObject;
class Transform;
class Scene;
struct Collision;

// Behaviour attached to a game object. Lifecycle: awake when created (or first activated),
// onEnable on each activation, start before the first update, then update / lateUpdate each frame
// and fixedUpdate each physics step while active and enabled; onDisable and onDestroy on the way out.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    // The services of the run this component's scene belongs to (input, device, resources, store,
    // the scene's clock).
    const Services& services() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyPending() const { return m_destroyPending; }

    // Settings from an object template; called once, before awake.
    virtual void configure(const nlohmann::json& settings);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // These three run for every live component in every frame, so the scene calls each only while
    // it may do something: the empty base version notes, the first time it runs, that this class
    // has none of its own, and the scene stops calling it. An override never calls them.
    virtual void update() { m_noUpdate = true; }
    virtual void lateUpdate() { m_noLateUpdate = true; }
    virtual void fixedUpdate() { m_noFixedUpdate = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}

    // A component whose update (or lateUpdate) has nothing to do for now leaves those calls and
    // comes back when it has work again, so an idle one (a silent pooled sound) is not visited every
    // frame. Kept while the component is switched off; a component woken during the frame's pass
    // is called in it if its place has not been passed yet, as if it had been there all along.
    void setUpdateAsleep(bool asleep);
    void setLateUpdateAsleep(bool asleep);

    // Routines run on this component and stop when it is destroyed or its object deactivated.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();

private:
    friend class GameObject;
    friend class Scene;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // onEnable ran and onDisable has not yet
    bool m_destroyPending = false;
    bool m_noUpdate = false;
    bool m_noLateUpdate = false;
    bool m_noFixedUpdate = false;
    bool m_updateAsleep = false;
    bool m_lateUpdateAsleep = false;
    // In which of the scene's frame lists it is, so leaving one it is not in costs no search.
    bool m_inStarting = false;
    bool m_inFixedUpdating = false;
    bool m_inUpdating = false;
    bool m_inLateUpdating = false;
    std::uint64_t m_order = 0; // place in the scene's update order: later added or requeued, later called
    size_t m_updateSlot = 0;   // index in the scene's update list
};

} // namespace engine
