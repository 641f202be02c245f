#pragma once

#include <memory>

namespace engine {

// Base of everything that lives in a scene and can be destroyed: game objects and components.
// The life token outlives the object, so a Ref can tell that its object is gone.
class Object {
public:
    Object() = default;
    virtual ~Object() { *m_alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<bool>& lifeToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A watching handle to a scene object or component. It reads as null once the object is destroyed
// (at the end of the frame in which it was destroyed), never dangling.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_ptr(object), m_alive(object ? object->lifeToken() : nullptr) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (m_ptr && m_alive && *m_alive) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        m_ptr = nullptr;
        m_alive.reset();
    }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<bool> m_alive;
};

} // namespace engine
