/*
 * Turns the settings and setter calls of a two-point line into one LineDraw per collect. The
 * points are stored as given and collect alone brings them to world space, so a line with
 * useWorldSpace off follows its object.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderFrame.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"

#include <nlohmann/json.hpp>

namespace engine {

void LineRenderer::configure(const nlohmann::json& s) {
    if (auto it = s.find("positions"); it != s.end()) {
        if (it->is_array() && it->size() == 2) {
            for (size_t i = 0; i < 2; ++i) {
                // jsonVec3 looks a value up by key, so the array element is wrapped in a small
                // object first.
                const nlohmann::json one = {{"p", (*it)[i]}};
                positions[i] = jsonVec3(one, "p", positions[i]);
            }
        } else {
            logError("LineRenderer of \"{}\": \"positions\" must hold exactly two points [[x,y,z],[x,y,z]]",
                     gameObject().name());
        }
    }
    // "width" covers both ends and the specific keys override it: width 0.2 with endWidth 0.05
    // gives 0.2 and 0.05. Without the contains check, settings that omit "width" would reset the
    // end to the old start width.
    const float width = s.value("width", startWidth);
    startWidth = s.value("startWidth", width);
    endWidth = s.value("endWidth", s.contains("width") ? width : endWidth);
    const Color color = jsonColor(s, "color", startColor);
    startColor = jsonColor(s, "startColor", color);
    endColor = jsonColor(s, "endColor", s.contains("color") ? color : endColor);
    useWorldSpace = s.value("useWorldSpace", useWorldSpace);
}

void LineRenderer::setPosition(int index, const Vec3& position) {
    if (index < 0 || index > 1) {
        logError("LineRenderer of \"{}\": position index {} out of range; a line has points 0 and 1",
                 gameObject().name(), index);
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

// An index other than 1 reads point 0 and logs nothing, unlike setPosition.
Vec3 LineRenderer::getPosition(int index) const {
    return positions[index == 1 ? 1 : 0];
}

void LineRenderer::setPositions(const Vec3& start, const Vec3& end) {
    positions[0] = start;
    positions[1] = end;
}

void LineRenderer::collect(RenderContext& context) {
    LineDraw d;
    d.start = useWorldSpace ? positions[0] : transform().transformPoint(positions[0]);
    d.end = useWorldSpace ? positions[1] : transform().transformPoint(positions[1]);
    d.startWidth = startWidth;
    d.endWidth = endWidth;
    d.startColor = startColor;
    d.endColor = endColor;
    context.frame.lines.push_back(d);
}

} // namespace engine
