#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine {

// OpenGL 3.3 core renderer (functions loaded by libepoxy) on the context current when it is made.
// Passes: a sun shadow map, opaque meshes instanced per shape, see-through meshes back to front,
// lines and particles, then the UI in window pixels. The picture is kept in an offscreen buffer, so
// screenshots work on any driver, and copied to the window.
class GLRenderer final : public Renderer {
public:
    struct Settings {
        int msaaSamples = 4;
        int shadowMapSize = 2048;
        float shadowRange = 24.0f; // half-width of the shadowed area around what the camera looks at
    };

    GLRenderer();
    explicit GLRenderer(Settings settings);
    ~GLRenderer() override;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    bool headless() const override { return false; }
    void render(const RenderFrame& frame) override;
    Pixels readPixels() override;
    // Waits until the GPU has drawn everything submitted (benchmarks measure with and without it).
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_ok = false;
    std::string m_error;
};

} // namespace engine
