#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class GameObject;
}

namespace game {

struct ViewTools {
    // Every object of the tree by name, depth first with parents before children; with duplicate
    // names the one visited last wins. Inactive objects are included.
    static std::unordered_map<std::string, engine::GameObject*>
    CollectAllGameObjects(engine::GameObject& root);
    // A copy of the screen template "UI/" + name, unparented; null (logged) when the template is missing.
    static engine::GameObject* InstantiateScreen(std::string_view templateName);
};

} // namespace game
