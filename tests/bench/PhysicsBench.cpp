#include "engine/app/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// A battle-sized field of 500 boxes (25 × 20 on a 2.4 m grid); one bullet's ray per iteration.
void BM_RaycastAmong500Boxes(benchmark::State& state) {
    Runtime rt;
    PhysicsWorld& physics = rt.scene().addSystem<PhysicsWorld>();
    for (int i = 0; i < 500; ++i) {
        GameObject* go = rt.scene().createObject("box");
        go->transform().setLocalPosition({(i % 25) * 2.4f, 0.5f, (i / 25) * 2.4f});
        go->addComponent<BoxCollider>();
    }
    physics.raycast({0, 0, 0}, {1, 0, 0}); // settles the world once
    int n = 0;
    for (auto _ : state) {
        // Diagonal shots across the field at varying heights, as bullets fly.
        const float t = static_cast<float>(n++ % 64) / 64.0f;
        auto hit = physics.raycast({-5, 0.2f + t, -5 + 40 * t}, {1, 0, 0.3f - 0.6f * t}, 80.0f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RaycastAmong500Boxes);

} // namespace
