/*
 * Stores each change to the activation flags or component list first and then tells the scene, so
 * the callbacks it runs see the new state.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(scene), m_transform(*this), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = m_transform.parent();
    const bool now = m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (now == m_activeInHierarchy) {
        return; // the branch below already agrees with this object
    }
    // Stored before the recursion, since each child reads it from its parent.
    m_activeInHierarchy = now;
    for (Transform* child : m_transform.children()) {
        child->gameObject().refreshActiveInHierarchy();
    }
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    // Under an inactive parent this is false before and after, so the scene runs no callbacks.
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    refreshActiveInHierarchy();
    m_scene.onHierarchyActivationMaybeChanged(*this, wasActive);
}

Component* GameObject::addComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = ComponentRegistry::create(typeName);
    if (!component) {
        logError("GameObject '{}': no component type named '{}' is registered; register it at start-up.",
                 m_name, typeName);
        return nullptr;
    }
    Component* raw = component.get();
    attach(std::move(component));
    return raw;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // Set first, because the scene reads the object and may run awake and onEnable before attach
    // returns.
    component->m_gameObject = this;
    Component* raw = component.get();
    m_components.push_back(std::move(component));
    // A remembered miss would otherwise hide the new component from getComponent.
    forgetLookups();
    m_scene.onComponentAdded(*raw);
}

} // namespace engine
