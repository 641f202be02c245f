#include "game/frame/ViewTools.h"

#include "engine/scene/GameObject.h"

namespace game {

namespace {
void collect(engine::Transform& t, std::unordered_map<std::string, engine::GameObject*>& out) {
    out.insert_or_assign(t.gameObject().name(), &t.gameObject());
    for (engine::Transform* child : t.children()) {
        collect(*child, out);
    }
}
} // namespace

std::unordered_map<std::string, engine::GameObject*> ViewTools::CollectAllGameObjects(engine::GameObject& root) {
    std::unordered_map<std::string, engine::GameObject*> out;
    collect(root.transform(), out);
    return out;
}

} // namespace game
