#pragma once

namespace engine {

class Component;
class GameObject;
class Scene;

// A platform service that takes part in the scene's frame: physics, navigation, animation,
// rendering, audio. Hooks are called in the frame order documented on Scene::step.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Called once by Scene::addSystem, before any other hook; objects may already exist.
    virtual void onAttach(Scene&) {}
    virtual void fixedStep(Scene&, float /*dt*/) {}
    virtual void preUpdate(Scene&) {}
    virtual void postLateUpdate(Scene&) {}
    virtual void render(Scene&) {}
    virtual void onComponentDestroyed(Component&) {}
};

} // namespace engine
