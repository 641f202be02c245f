#pragma once

#include "engine/scene/Component.h"

namespace engine {

// What a marked object adds to the navigation surface when it is built.
enum class NavArea {
    NotWalkable, // a solid prop: its box colliders are cut out of the surface, agent radius around them
    Walkable,    // a floor: the tops of its box colliders are where agents walk
};

// Marks an object (its box colliders and those of its descendants) as a source of the navigation
// surface. Props carry it as NotWalkable, the floor as Walkable. Only active, enabled markers
// count, and only when Navigation::build runs.
class NavMarker : public Component {
public:
    NavArea area() const { return m_area; }
    void setArea(NavArea area) { m_area = area; }

    // Template settings: "area": "Walkable" or "NotWalkable" (the default).
    void configure(const nlohmann::json& settings) override;

private:
    NavArea m_area = NavArea::NotWalkable;
};

} // namespace engine
