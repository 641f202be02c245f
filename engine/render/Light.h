#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace engine {

struct SunLight;

// The sun: a directional light shining along its transform's forward, with the ambient light of the
// whole scene. The first active one lights the frame; without one a soft default sun is used.
class Light : public Renderable {
public:
    void configure(const nlohmann::json& settings) override;
    void collect(RenderContext& context) override;

    Color color = Color::fromHex(0xFFF4E0);
    float intensity = 1.0f;
    bool shadows = true;
    Color ambientColor = Color::fromHex(0x5A6B85);
    float ambientIntensity = 1.0f;

    SunLight sun() const;
};

} // namespace engine
