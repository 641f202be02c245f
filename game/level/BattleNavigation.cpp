/*
 * Marks the props that count as ground and builds the navigation from the level; markers have to
 * be set before the rebuild, because changing one does not start a build here.
 */
#include "game/level/BattleNavigation.h"

#include "engine/nav/NavMarker.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

// Asking for the state a prop already has changes nothing.
void SetNavMarker(engine::GameObject& prop, bool marked) {
    auto* marker = prop.getComponent<engine::NavMarker>();
    if (marked && !marker) {
        prop.addComponent<engine::NavMarker>();
    } else if (!marked && marker) {
        prop.scene().destroy(marker);
    }
}

bool RebuildNavigation(engine::Scene& scene) {
    engine::Navigation* nav = scene.system<engine::Navigation>();
    if (!nav) {
        nav = &scene.addSystem<engine::Navigation>();
    }
    return nav->build();
}

} // namespace game
