/*
 * Reads the settings of a directional light, queues the light for the frame and turns it into a
 * plain SunLight value on request.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderFrame.h"
#include "engine/resources/Template.h"
#include "engine/scene/Transform.h"

#include <nlohmann/json.hpp>

namespace engine {

void Light::configure(const nlohmann::json& s) {
    // The current value is the fallback, so a key left out keeps what was set before.
    color = jsonColor(s, "color", color);
    intensity = s.value("intensity", intensity);
    shadows = s.value("shadows", shadows);
    ambientColor = jsonColor(s, "ambientColor", ambientColor);
    ambientIntensity = s.value("ambientIntensity", ambientIntensity);
}

void Light::collect(RenderContext& context) {
    // The context holds a bare pointer, so the light must outlive its use there.
    context.lights.push_back(this);
}

SunLight Light::sun() const {
    SunLight l;
    l.direction = transform().forward();
    l.color = color;
    l.intensity = intensity;
    l.shadows = shadows;
    l.ambient = ambientColor;
    l.ambientIntensity = ambientIntensity;
    return l;
}

} // namespace engine
