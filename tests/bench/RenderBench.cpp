#include "support/RenderScene.h"
#include "support/Screenshots.h"
#include "support/TestRuntime.h"

#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

// A busy battle: ~300 props, robots and bullets of every shape, plus the test scene's HUD, at 720 × 1280.
void buildBusyScene(Scene& scene) {
    testing_support::buildRenderScene(scene);
    const PrimitiveMesh shapes[] = {PrimitiveMesh::Box, PrimitiveMesh::Capsule, PrimitiveMesh::Sphere,
                                    PrimitiveMesh::Cylinder};
    const unsigned colors[] = {0x8A9BB0, 0x5B6B7F, 0x9AA4B2, 0xF2A65A, 0x30A46C, 0xFF6800};
    for (int i = 0; i < 290; ++i) {
        const float x = static_cast<float>(i % 17) - 8.0f;
        const float z = static_cast<float>(i / 17) * 1.2f;
        testing_support::addShape(scene, "Prop", shapes[i % 4], {x, 0.4f, z}, {0.6f, 0.8f, 0.6f},
                                  colors[i % 6]);
    }
}

// The busy scene drawn by the GL renderer on the offscreen context.
struct GLBench {
    explicit GLBench(benchmark::State& state) {
        if (!testing_support::offscreenWindow()) {
            state.SkipWithError(testing_support::offscreenError().c_str());
            return;
        }
        rt.device().setScreenSize(720, 1280);
        buildBusyScene(rt.scene());
        renderer = std::make_unique<GLRenderer>();
        system = std::make_unique<RenderSystem>(*renderer);
        system->render(rt.scene()); // uploads meshes and glyphs once
        renderer->finish();
    }
    bool ready() const { return system != nullptr; }
    Runtime rt{testing_support::testOptions()};
    std::unique_ptr<GLRenderer> renderer;
    std::unique_ptr<RenderSystem> system;
};

// Gathering the scene and submitting its draw calls: what the game's main thread pays per frame.
void BM_RenderFrameSubmission(benchmark::State& state) {
    GLBench b(state);
    if (!b.ready()) {
        return;
    }
    for (auto _ : state) {
        b.system->render(b.rt.scene());
        state.PauseTiming();
        b.renderer->finish(); // the GPU's own drawing is not part of the submission
        state.ResumeTiming();
    }
    state.counters["meshes"] = static_cast<double>(b.renderer->stats().meshes);
    state.counters["drawCalls"] = static_cast<double>(b.renderer->stats().drawCalls);
}
BENCHMARK(BM_RenderFrameSubmission)->Unit(benchmark::kMillisecond);

// The whole frame including the GPU's drawing (a software rasteriser on CI), for reference.
void BM_RenderFrameComplete(benchmark::State& state) {
    GLBench b(state);
    if (!b.ready()) {
        return;
    }
    for (auto _ : state) {
        b.system->render(b.rt.scene());
        b.renderer->finish();
    }
}
BENCHMARK(BM_RenderFrameComplete)->Unit(benchmark::kMillisecond);

// Gathering alone: the walk over the scene and the UI painting, no GPU at all (the headless cost).
void BM_RenderFrameCollect(benchmark::State& state) {
    Runtime rt{testing_support::testOptions()};
    rt.device().setScreenSize(720, 1280);
    buildBusyScene(rt.scene());
    NullRenderer null;
    RenderSystem system(null);
    RenderFrame frame;
    for (auto _ : state) {
        system.collect(rt.scene(), 720, 1280, frame);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(frame.meshes.size());
}
BENCHMARK(BM_RenderFrameCollect)->Unit(benchmark::kMicrosecond);

} // namespace
