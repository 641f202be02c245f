#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Component types by name, so object templates can name the components they carry.
// Each layer registers its types once at start-up (registerEngineComponents, the game's own list).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <typename T> static void add(std::string name) {
        addFactory(std::move(name), [] { return std::make_unique<T>(); });
    }
    static void addFactory(std::string name, Factory factory);
    static std::unique_ptr<Component> create(std::string_view name);
    static bool contains(std::string_view name);
    static std::vector<std::string> names();
};

} // namespace engine
