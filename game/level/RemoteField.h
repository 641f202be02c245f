#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace game {

// Named number fields that components offer to be read from elsewhere (a health bar reads its
// owner's health this way). A component type registers each field it offers; registering the same
// field again (a second start of the game in the process) changes nothing. A read of a field nobody
// registered is 0, never a guess.
class RemoteFieldRegistry {
public:
    template <typename T, typename V> static void Register(std::string name, V T::*member) {
        Add(
            std::move(name),
            [member](engine::Component* c) -> void* {
                auto* t = dynamic_cast<T*>(c);
                return t ? static_cast<void*>(&(t->*member)) : nullptr;
            },
            typeid(V), typeid(T));
    }
    // The address of the field on this component, when its type offers a field of that name and kind.
    static void* Find(engine::Component* component, std::string_view name, const std::type_info& kind);

private:
    static void Add(std::string name, std::function<void*(engine::Component*)> access,
                    const std::type_info& kind, const std::type_info& owner);
};

// A reference to a field of another component by name: reading gives its value, or 0 when the
// component is gone or offers no such field; writing sets it when it exists.
template <typename T> class RemoteField {
public:
    RemoteField() = default;
    RemoteField(engine::Component* target, std::string name)
        : targetScript(target), fieldName(std::move(name)) {}

    T Get() const {
        const T* p = address();
        return p ? *p : T{};
    }
    void Set(T value) const {
        if (T* p = address()) {
            *p = value;
        }
    }
    bool IsValid() const { return address() != nullptr; }

private:
    // The field is looked up once per target: bars read it every frame. A target that offers no
    // such field is remembered as offering none. The target and the name are set only when the
    // reference is made, so the target alone tells whether the look-up still holds.
    T* address() const {
        engine::Component* c = targetScript.get();
        if (!c) {
            return nullptr;
        }
        if (m_resolvedFor != c) {
            m_address = static_cast<T*>(RemoteFieldRegistry::Find(c, fieldName, typeid(T)));
            m_resolvedFor = c;
        }
        return m_address;
    }

    engine::Ref<engine::Component> targetScript;
    std::string fieldName;
    // The live target the address belongs to; a new component at a dead one's place is another
    // target, since `targetScript` reads as null once its own is gone and is never set again.
    mutable const engine::Component* m_resolvedFor = nullptr;
    mutable T* m_address = nullptr;
};

using RemoteIntHealth = RemoteField<int>;
using RemoteFloatHealth = RemoteField<float>;

} // namespace game
