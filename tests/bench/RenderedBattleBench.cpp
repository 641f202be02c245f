#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BulletController.h"
#include "game/robots/AIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// A late level with large groups, the finger down and both sides firing: the game's busiest frames.
constexpr int kBusyLevel = 25;

// The whole game at 720 × 1280 in a running battle, the renderer of the caller's choice attached.
struct RenderedBattle {
    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> rt =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
    game::StartScene start;
    bool ready = false;

    RenderedBattle(benchmark::State& state, engine::Renderer& renderer) {
        rt->device().setScreenSize(720, 1280);
        start = game::BuildStartScene(*rt);
        rt->step();
        if (!game::StartBattle(kBusyLevel)) {
            state.SkipWithError("the battle did not start");
            return;
        }
        for (int i = 0; i < 240 && !start.battle.flow->isStartGame; ++i) {
            rt->step();
        }
        if (!start.battle.flow->isStartGame) {
            state.SkipWithError("the battle did not start");
            return;
        }
        rt->input().injectPointerDown({360, 500});
        rt->stepSeconds(3.0f); // the player is in cover and the robots have come out
        rt->scene().addSystem<engine::RenderSystem>(renderer);
        rt->step(); // meshes and glyphs uploaded once
        ready = true;
    }
    ~RenderedBattle() {
        rt->scene().removeSystem<engine::RenderSystem>();
        game::ReleaseGameProcess(rt.get());
    }
    // One frame (and, when asked, the wait for its picture), timed on its own so medians can be
    // reported beside Google Benchmark's means: the main thread's CPU time, and the time on the clock.
    void frame(engine::GLRenderer* waitFor = nullptr) {
        const double cpu0 = threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        rt->step();
        if (waitFor) {
            waitFor->finish();
        }
        wallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpuMs.push_back(threadCpuMs() - cpu0);
    }
    static double threadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
    std::vector<double> cpuMs, wallMs;

    void count(benchmark::State& state, const engine::Renderer& renderer) {
        state.counters["median_cpu_ms"] = median(cpuMs);
        state.counters["median_wall_ms"] = median(wallMs);
        const auto* bullets = game::BulletController::self;
        state.counters["robots"] =
            static_cast<double>(game::AIManager::self ? game::AIManager::self->roobtList.size() : 0);
        state.counters["bullets"] =
            static_cast<double>(bullets ? bullets->bulletList.size() + bullets->playerBulletList.size() : 0);
        state.counters["meshes"] = static_cast<double>(renderer.stats().meshes);
        state.counters["drawCalls"] = static_cast<double>(renderer.stats().drawCalls);
        state.counters["uiCommands"] = static_cast<double>(renderer.stats().uiCommands);
    }
};

// The battle on the OpenGL renderer of the offscreen context. With `waitForPicture` each frame also
// waits for the GPU's drawing; otherwise that wait stays outside the timing.
void renderedFrames(benchmark::State& state, bool waitForPicture) {
    if (!testing_support::offscreenWindow()) {
        state.SkipWithError(testing_support::offscreenError().c_str());
        return;
    }
    engine::GLRenderer renderer;
    RenderedBattle b(state, renderer);
    if (!b.ready) {
        return;
    }
    for (auto _ : state) {
        if (waitForPicture) {
            b.frame(&renderer);
        } else {
            b.frame();
            state.PauseTiming();
            renderer.finish();
            state.ResumeTiming();
        }
    }
    b.count(state, renderer);
}

// One frame of the battle on the main thread: the simulation, gathering the scene and submitting its
// draw calls to OpenGL.
void BM_BattleFrameRenderedSubmission(benchmark::State& state) {
    renderedFrames(state, false);
}
BENCHMARK(BM_BattleFrameRenderedSubmission)->Unit(benchmark::kMillisecond)->Iterations(300);

// The same frame waiting for the picture as well: on a machine without a GPU this is the software
// rasteriser's time.
void BM_BattleFrameRenderedComplete(benchmark::State& state) {
    renderedFrames(state, true);
}
BENCHMARK(BM_BattleFrameRenderedComplete)->Unit(benchmark::kMillisecond)->Iterations(120);

// The frame with the scene gathered but no OpenGL at all: the simulation plus the walk over the
// scene and the painting of the screens.
void BM_BattleFrameGathered(benchmark::State& state) {
    engine::NullRenderer null;
    RenderedBattle b(state, null);
    if (!b.ready) {
        return;
    }
    for (auto _ : state) {
        b.frame();
    }
    b.count(state, null);
}
BENCHMARK(BM_BattleFrameGathered)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
