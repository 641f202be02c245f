#pragma once

#include "engine/scene/Component.h"

#include <vector>

namespace engine {

class Camera;
class Light;
struct RenderFrame;

// What the RenderSystem gathers while it walks the active scene once per frame.
struct RenderContext {
    RenderFrame& frame;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
};

// A component that adds something to the frame: meshes, lines, particles, or itself as a camera
// or light. Only active and enabled ones are asked.
class Renderable : public Component {
public:
    virtual void collect(RenderContext& context) = 0;
};

} // namespace engine
