#include "BenchScene.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Singleton.h"
#include "game/level/LevelDesigner.h"
#include "game/level/LevelModels.h"
#include "game/tables/LocalModelManager.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// The level loader in a scene of its own (BuildLevelLoaderScene), on the largest layout.
struct LoaderScene {
    engine::Runtime rt{bench::benchOptions()};
    game::LevelDesigner* level = nullptr;

    LoaderScene() {
        game::registerGameComponents();
        level = game::BuildLevelLoaderScene(rt.scene());
        level->LevelID = largestLevel();
    }
    ~LoaderScene() {
        level->ClearAll();
        game::ReleaseGameProcess(&rt);
    }

    // The level whose layout places the most props and points.
    int largestLevel() {
        int best = 0;
        size_t most = 0;
        std::string error;
        for (const auto& row : game::Singleton<game::LocalModelManager>::GetSingleton()
                                   .GetLevel_LevelIDModelInstance()
                                   .GetAllElements()) {
            if (row.id > 100) {
                continue;
            }
            auto files = game::LoadLevelFiles(rt.resources(), row.levelid, error);
            if (!files) {
                continue;
            }
            const size_t placed = files->environment.modelList.size() + files->nav.modelList.size();
            if (placed > most) {
                most = placed;
                best = row.id;
            }
        }
        if (best == 0) {
            throw std::runtime_error("no level layout could be read: " + error);
        }
        return best;
    }

    void load(benchmark::State& state) {
        if (!level->InitData()) {
            state.SkipWithError(("level did not load: " + level->loadError).c_str());
        }
    }

    // Everything placed goes away for good: the pools are emptied, the surface is dropped and the
    // frame ends, as before a layout never loaded before.
    void forget() {
        level->ClearAll();
        game::PoolManager::ClearALL();
        rt.scene().system<engine::Navigation>()->clear();
        rt.step();
    }
};

// The largest shipped layout loaded into fresh pools: every prop and point copied from its template.
void BM_LoadLargestLayoutFirstTime(benchmark::State& state) {
    LoaderScene s;
    for (auto _ : state) {
        state.PauseTiming();
        s.forget();
        state.ResumeTiming();
        s.load(state);
    }
    state.counters["props"] = static_cast<double>(s.level->environmentList.size());
    state.counters["level"] = s.level->LevelID;
}
BENCHMARK(BM_LoadLargestLayoutFirstTime)->Unit(benchmark::kMillisecond);

// The same layout loaded again: the props and points of the last load come back from the pools.
void BM_ReloadLargestLayoutFromThePools(benchmark::State& state) {
    LoaderScene s;
    s.load(state);
    for (auto _ : state) {
        s.load(state);
        state.PauseTiming();
        s.rt.step();
        state.ResumeTiming();
    }
    state.counters["props"] = static_cast<double>(s.level->environmentList.size());
}
BENCHMARK(BM_ReloadLargestLayoutFromThePools)->Unit(benchmark::kMillisecond);

} // namespace
