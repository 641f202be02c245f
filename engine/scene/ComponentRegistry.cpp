/*
 * Keeps one shared map from component names to factories, filled by registration and read to
 * create components by name.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/Component.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
    // Built on first use, so registration during static initialisation finds it ready.
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}
} // namespace

void ComponentRegistry::addFactory(std::string name, Factory factory) {
    // A name registered twice keeps the later factory.
    factories()[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto it = factories().find(name);
    if (it == factories().end()) {
        return nullptr;
    }
    return it->second();
}

bool ComponentRegistry::contains(std::string_view name) {
    return factories().find(name) != factories().end();
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, f] : factories()) {
        out.push_back(name);
    }
    // Sorted, as the map keeps its keys in order.
    return out;
}

} // namespace engine
