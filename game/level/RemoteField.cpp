/*
 * Keeps a process-wide list of named component fields and finds a field's address by name and
 * value type. Each entry carries an accessor that checks the component's type.
 */
#include "game/level/RemoteField.h"

#include <string>
#include <typeindex>
#include <vector>

namespace game {

namespace {
struct Entry {
    std::string name;
    std::function<void*(engine::Component*)> access;
    std::type_index kind;
    std::type_index owner;
};
std::vector<Entry>& entries() {
    // Created on first use, so registration works even during static initialisation.
    static std::vector<Entry> e;
    return e;
}
} // namespace

void RemoteFieldRegistry::Add(std::string name, std::function<void*(engine::Component*)> access,
                              const std::type_info& kind, const std::type_info& owner) {
    for (const Entry& e : entries()) {
        if (e.name == name && e.kind == std::type_index(kind) && e.owner == std::type_index(owner)) {
            return;
        }
    }
    entries().push_back({std::move(name), std::move(access), std::type_index(kind), std::type_index(owner)});
}

void* RemoteFieldRegistry::Find(engine::Component* component, std::string_view name,
                                const std::type_info& kind) {
    for (const Entry& e : entries()) {
        if (e.name == name && e.kind == std::type_index(kind)) {
            // Null means the component is of another type; the search goes on because several
            // types may share a field name.
            if (void* p = e.access(component)) {
                return p;
            }
        }
    }
    return nullptr;
}

} // namespace game
