#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

// Whether a prop shapes the ground the fighters walk on (movable and "noNav" props do not).
void SetNavMarker(engine::GameObject& prop, bool marked);
// Rebuilds the walkable ground of the loaded level from the floor and every marked prop; false (with
// the reason in the error log) when there is none to walk on.
bool RebuildNavigation(engine::Scene& scene);

} // namespace game
