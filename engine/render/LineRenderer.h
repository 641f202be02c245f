#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

#include <array>

namespace engine {

// A straight beam between two points (a sniper's laser sight), always facing the camera.
// Settings: "positions" [[x,y,z],[x,y,z]], "width" (or "startWidth"/"endWidth"), "color" (or
// "startColor"/"endColor"), "useWorldSpace" (true; false takes the points in the object's space).
class LineRenderer : public Renderable {
public:
    void configure(const nlohmann::json& settings) override;
    void collect(RenderContext& context) override;

    int positionCount() const { return 2; }
    void setPosition(int index, const Vec3& position);
    Vec3 getPosition(int index) const;
    void setPositions(const Vec3& start, const Vec3& end);
    void setWidth(float width) { startWidth = endWidth = width; }
    void setColor(const Color& c) { startColor = endColor = c; }

    std::array<Vec3, 2> positions{Vec3(0), Vec3(0, 0, 1)};
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Color startColor = Color::fromHex(0xE5484D);
    Color endColor = Color::fromHex(0xE5484D);
    bool useWorldSpace = true;
};

} // namespace engine
