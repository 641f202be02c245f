#include "engine/app/Runtime.h"
#include "engine/nav/NavMarker.h"
#include "engine/nav/Navigation.h"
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

// A battle floor of 60 × 20 m with 60 props (crates, cars, counters; some turned) cut out of it,
// built as on every level load.
void BM_BuildNavMesh60x20With60Props(benchmark::State& state) {
    Runtime rt;
    Navigation& nav = rt.scene().addSystem<Navigation>();
    GameObject* floor = rt.scene().createObject("floor");
    floor->transform().setLocalPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({60, 1, 20});
    floor->addComponent<NavMarker>()->setArea(NavArea::Walkable);
    for (int i = 0; i < 60; ++i) {
        GameObject* prop = rt.scene().createObject("prop");
        const Vec3 size(1.0f + (i % 3) * 0.8f, 1.0f + (i % 2), 1.0f + (i % 4) * 0.5f);
        prop->transform().setLocalPosition({-27.0f + (i % 12) * 4.8f, size.y / 2, -8.0f + (i / 12) * 4.0f});
        prop->transform().setLocalEulerAngles({0, (i % 5) * 20.0f, 0});
        prop->addComponent<BoxCollider>()->setSize(size);
        prop->addComponent<NavMarker>();
    }
    for (auto _ : state) {
        nav.clear(); // an unchanged scene would keep its surface
        const bool built = nav.build();
        benchmark::DoNotOptimize(built);
    }
    state.counters["polygons"] = nav.polygonCount();
}
BENCHMARK(BM_BuildNavMesh60x20With60Props)->Unit(benchmark::kMillisecond);

} // namespace
