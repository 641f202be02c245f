/*
 * Reads a marker's area from its template settings and falls back to NotWalkable, with an error in
 * the log, when the value is neither of the two exact names.
 */
#include "engine/nav/NavMarker.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <nlohmann/json.hpp>

namespace engine {

void NavMarker::configure(const nlohmann::json& settings) {
    auto it = settings.find("area");
    // Without the key the marker keeps the area it already has.
    if (it == settings.end()) {
        return;
    }
    if (it->is_string() && *it == "Walkable") {
        m_area = NavArea::Walkable;
    } else if (it->is_string() && *it == "NotWalkable") {
        m_area = NavArea::NotWalkable;
    } else {
        logError(
            "NavMarker on '{}': \"area\" must be \"Walkable\" or \"NotWalkable\", not {}; it stays a prop "
            "(NotWalkable). Fix the object's template.",
            gameObject().name(), it->dump());
        m_area = NavArea::NotWalkable;
    }
}

} // namespace engine
