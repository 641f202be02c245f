#include "game/autopilot/ScreenTouch.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/ViewModuleManager.h"

namespace game {

engine::Vec2 CentreOf(const engine::GameObject& g) {
    auto* r = g.getComponent<engine::RectTransform>();
    if (!r) {
        return {0, 0};
    }
    engine::Vec3 c[4];
    r->worldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

bool ViewOnTop(const ViewModuleManager& views, std::string_view name) {
    engine::GameObject* root = views.PanelRoot(name);
    if (!root || !root->activeInHierarchy()) {
        return false;
    }
    const engine::Transform* parent = root->transform().parent();
    if (!parent) {
        return true;
    }
    for (int i = root->transform().siblingIndex() + 1; i < parent->childCount(); ++i) {
        if (parent->child(i)->gameObject().activeSelf()) {
            return false;
        }
    }
    return true;
}

} // namespace game
