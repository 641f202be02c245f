/*
 * Builds screens from templates and finds their parts by name. A screen is instantiated first, its
 * tree is then flattened once into a name map, and later lookups use that map instead of walking
 * the tree again. The map holds plain pointers, so it must not be used after its objects are
 * destroyed, and it does not notice children added later.
 */
#include "game/frame/ViewTools.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/ResourcesManager.h"

namespace game {

namespace {
void collect(engine::Transform& t, std::unordered_map<std::string, engine::GameObject*>& out) {
    // Overwriting is what makes the last visited duplicate win; a plain insert would keep the
    // first one.
    out.insert_or_assign(t.gameObject().name(), &t.gameObject());
    for (engine::Transform* child : t.children()) {
        collect(*child, out);
    }
}
} // namespace

std::unordered_map<std::string, engine::GameObject*>
ViewTools::CollectAllGameObjects(engine::GameObject& root) {
    std::unordered_map<std::string, engine::GameObject*> out;
    collect(root.transform(), out);
    return out;
}

engine::GameObject* ViewTools::InstantiateScreen(std::string_view templateName) {
    // The name is used exactly as given: "PausedView" becomes "UI/PausedView", and a leading blank
    // would stay in the path.
    const std::string path = "UI/" + std::string(templateName);
    const auto screen = ResourcesManager::Load<engine::Template>(path);
    if (!screen) {
        engine::logError("Screen template {} is missing; the screen cannot be shown. Add {}.json under the "
                         "resources.",
                         path, path);
        return nullptr;
    }
    return screen->instantiate(engine::scene());
}

engine::GameObject* ViewTools::FindObject(const ObjectMap& all, std::string_view screen,
                                          std::string_view name) {
    // The map is keyed by std::string without mixed-type lookup, so the view has to be turned into
    // a string first.
    auto it = all.find(std::string(name));
    if (it == all.end()) {
        ReportMissing(screen, name);
        return nullptr;
    }
    return it->second;
}

void ViewTools::MoveLocalY(engine::GameObject* element, float dy) {
    if (!element) {
        return;
    }
    if (auto* rt = element->getComponent<engine::RectTransform>()) {
        // For an element anchored at y = 100, a dy of -30 gives 70; x is left as it was.
        rt->setAnchoredPosition(rt->anchoredPosition() + engine::Vec2(0, dy));
        return;
    }
    engine::Vec3 p = element->transform().localPosition();
    p.y += dy;
    element->transform().setLocalPosition(p);
}

void ViewTools::ReportMissing(std::string_view screen, std::string_view name) {
    engine::logError("Screen {}: its template has no \"{}\" with the widget the screen drives; add it to the "
                     "template.",
                     screen, name);
}

} // namespace game
