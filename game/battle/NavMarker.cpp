/*
 * Marks or unmarks a prop as a navigation mesh source, at most one marker per call. Marking does
 * not rebuild here; RebuildNavigation is the separate step that does.
 */
#include "game/battle/NavMarker.h"

#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void SetNavMarker(engine::GameObject& prop, bool marked) {
    auto* source = prop.getComponent<engine::NavMeshSource>();
    if (marked && !source) {
        prop.addComponent<engine::NavMeshSource>();
    } else if (!marked && source) {
        prop.scene().destroy(source);
    }
}

void RebuildNavigation(engine::Scene& scene) { engine::navigation(scene).build(scene); }

} // namespace game
