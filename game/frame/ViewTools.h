#pragma once

#include "engine/scene/GameObject.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

struct ViewTools {
    using ObjectMap = std::unordered_map<std::string, engine::GameObject*>;

    // Every object of the tree by name, depth first with parents before children; with duplicate
    // names the one visited last wins. Inactive objects are included.
    static std::unordered_map<std::string, engine::GameObject*>
    CollectAllGameObjects(engine::GameObject& root);
    // A copy of the screen template "UI/" + name, unparented; null (logged) when the template is missing.
    static engine::GameObject* InstantiateScreen(std::string_view templateName);

    // The child of that name collected from a screen, or null with an error that names the screen
    // and the missing child, so a broken template is found at once.
    static engine::GameObject* FindObject(const ObjectMap& all, std::string_view screen,
                                          std::string_view name);
    // The widget on the child of that name, or null (logged) when the child or its widget is missing.
    template <typename T>
    static T* FindWidget(const ObjectMap& all, std::string_view screen, std::string_view name) {
        auto it = all.find(std::string(name));
        T* found = it == all.end() ? nullptr : it->second->getComponent<T>();
        if (!found) {
            ReportMissing(screen, name);
        }
        return found;
    }

    // Moves a screen element up (positive) or down in its parent's space, through its layout when it
    // has one, so the move holds whether or not the screen has been laid out yet. Null is ignored.
    static void MoveLocalY(engine::GameObject* element, float dy);

private:
    static void ReportMissing(std::string_view screen, std::string_view name);
};

} // namespace game
