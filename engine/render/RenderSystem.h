#pragma once

#include "engine/render/RenderFrame.h"
#include "engine/scene/SceneSystem.h"

#include <memory>

namespace engine {

class Renderer;
class UiPainter;

// Draws the scene once per frame, after the late updates: walks the active objects in sibling order,
// gathers every camera, light, mesh, line and particle, then paints the canvases (back to front, in
// sibling order) on top, and hands the frame to the renderer.
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Renderer& renderer);
    ~RenderSystem() override;

    void onAttach(Scene& scene) override;
    void render(Scene& scene) override;
    // Gathers the frame for a screen of this many pixels without drawing it.
    void collect(Scene& scene, int width, int height, RenderFrame& out);

    Renderer& renderer() { return m_renderer; }
    const RenderFrame& lastFrame() const { return m_frame; }

private:
    Renderer& m_renderer;
    RenderFrame m_frame;
    std::unique_ptr<UiPainter> m_painter;
};

} // namespace engine
