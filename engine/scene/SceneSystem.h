#pragma once

#include "engine/scene/Services.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// A platform service that takes part in the scene's frame: physics, navigation, animation,
// rendering, audio. Hooks are called in the frame order documented on Scene::step.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Called once by Scene::addSystem, before any other hook; objects may already exist. The scene's
    // services are handed over just before.
    virtual void onAttach(Scene&) {}
    virtual void fixedStep(Scene&, float /*dt*/) {}
    virtual void preUpdate(Scene&) {}
    virtual void postLateUpdate(Scene&) {}
    virtual void render(Scene&) {}
    virtual void onComponentDestroyed(Component&) {}

    // What the scene lent this system when it attached it: the run's input, device, resources and
    // store, and the scene's clock. Valid from onAttach on, for as long as the system is attached.
    const Services& services() const { return *m_services; }

private:
    friend class Scene;
    const Services* m_services = nullptr;
};

} // namespace engine
