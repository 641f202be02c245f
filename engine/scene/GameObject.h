#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Scene;

// A node of the scene: a name, a tag, an active flag, a transform and its components.
// Created and destroyed only through the Scene, which owns it.
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return m_scene; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& name() const { return m_name; }
    void setName(std::string_view name) { m_name.assign(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) {
        m_tag = std::move(tag);
        ++m_tagChanges;
    }
    // Grows with every setTag: a cache of what carries a tag knows by it that the tag stayed.
    std::uint32_t tagChanges() const { return m_tagChanges; }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up to date by setActive and by reparenting, so asking is free: every component asks
    // it every frame.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);
    // True from destroy() until the object is removed at the end of the frame.
    bool destroyPending() const { return m_destroyPending; }

    // Components. add<T> creates T, runs awake/onEnable as the object's activation allows.
    template <typename T, typename... Args> T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    // Creates a component by its registered name; null (and an error log) for an unknown name.
    Component* addComponent(std::string_view typeName);

    template <typename T> T* getComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : m_lookups) {
            if (l.type == type && (!l.component || !l.component->destroyPending())) {
                return static_cast<T*>(l.found);
            }
        }
        T* found = nullptr;
        Component* component = nullptr;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) {
                found = t;
                component = c.get();
                break;
            }
        }
        remember(type, found, component);
        return found;
    }
    template <typename T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        appendComponents(out);
        return out;
    }
    // Searches this object and then its descendants depth-first.
    template <typename T> T* getComponentInChildren(bool includeInactive = false) {
        return findInChildren<T>(m_transform, includeInactive);
    }
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(m_transform, includeInactive, out);
        return out;
    }
    // The same into `out` (emptied first), whose room is reused: a frame that asks again allocates
    // nothing.
    template <typename T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        out.clear();
        collectInChildren<T>(m_transform, includeInactive, out);
    }
    template <typename T> T* getComponentInParent() {
        for (Transform* t = &m_transform; t; t = t->parent()) {
            if (T* c = t->gameObject().getComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    friend class Transform;
    // The answers of the last few getComponent calls, misses included: the same parts are asked for
    // every frame (a layout pass asks each element for its RectTransform), and a remembered answer
    // is a comparison instead of a search through casts. Any change to the component list forgets
    // them all; an answer whose component is on its way out is looked up again.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr; // the T* handed out
        Component* component = nullptr;
    };
    static constexpr size_t kLookups = 4;
    void remember(const std::type_info* type, void* found, Component* component) const {
        m_lookups[m_nextLookup] = {type, found, component};
        m_nextLookup = (m_nextLookup + 1) % kLookups;
    }
    void forgetLookups() { m_lookups = {}; }
    void attach(std::unique_ptr<Component> component);
    // Recomputes the answer from the parent's and hands a change down the branch.
    void refreshActiveInHierarchy();

    // Adds this object's components of type T to `out`.
    template <typename T> void appendComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) {
                out.push_back(t);
            }
        }
    }
    template <typename T> static T* findInChildren(Transform& t, bool includeInactive) {
        GameObject& go = t.gameObject();
        if (!includeInactive && !go.activeInHierarchy()) {
            return nullptr;
        }
        if (T* c = go.getComponent<T>()) {
            return c;
        }
        for (Transform* child : t.children()) {
            if (T* c = findInChildren<T>(*child, includeInactive)) {
                return c;
            }
        }
        return nullptr;
    }
    template <typename T>
    static void collectInChildren(Transform& t, bool includeInactive, std::vector<T*>& out) {
        GameObject& go = t.gameObject();
        if (!includeInactive && !go.activeInHierarchy()) {
            return;
        }
        go.appendComponents(out);
        for (Transform* child : t.children()) {
            collectInChildren<T>(*child, includeInactive, out);
        }
    }

    Scene& m_scene;
    Transform m_transform;
    std::string m_name;
    std::string m_tag = "Untagged";
    std::uint32_t m_tagChanges = 0;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyPending = false;
    size_t m_slot = 0; // index in the scene's object list
    std::vector<std::unique_ptr<Component>> m_components;
    mutable std::array<Lookup, kLookups> m_lookups{};
    mutable size_t m_nextLookup = 0;
};

} // namespace engine
