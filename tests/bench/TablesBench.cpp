// Loading the game's tables and finding rows by id. Targets: all fifteen tables load in under 2 ms;
// a lookup by id allocates nothing (the "allocs" counter stays 0).
#include "AllocationCounter.h"

#include "game/tables/LocalModelManager.h"

#include "engine/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Both benchmarks read the tables from the generated_assets folder under the build directory, so
// that folder must be filled before they run.
engine::Resources tableResources() {
    return engine::Resources({std::filesystem::path(SC_BUILD_DIR) / "generated_assets"});
}

// Taking each address through DoNotOptimize keeps the compiler from dropping a getter whose result
// nobody uses. A table without a line here is left out of the load time.
void loadAll(game::LocalModelManager& t) {
    benchmark::DoNotOptimize(&t.GetBullet_effectModelInstance());
    benchmark::DoNotOptimize(&t.GetLevel_RobotDesignerModelInstance());
    benchmark::DoNotOptimize(&t.GetRobot_gunModelInstance());
    benchmark::DoNotOptimize(&t.GetSkillPoint_SkillPointModelInstance());
    benchmark::DoNotOptimize(&t.GetPlayerGuns_SkillPointModelInstance());
    benchmark::DoNotOptimize(&t.GetProduct_PropModelInstance());
    benchmark::DoNotOptimize(&t.GetBullet_styleModelInstance());
    benchmark::DoNotOptimize(&t.GetLanguage_languagetableModelInstance());
    benchmark::DoNotOptimize(&t.GetPlayerGuns_BulletproofModelInstance());
    benchmark::DoNotOptimize(&t.GetRobot_roleModelInstance());
    benchmark::DoNotOptimize(&t.GetProduct_neigouModelInstance());
    benchmark::DoNotOptimize(&t.GetLevel_LevelIDModelInstance());
    benchmark::DoNotOptimize(&t.GetRobot_animModelInstance());
    benchmark::DoNotOptimize(&t.GetPlayerGuns_gun_coinModelInstance());
    benchmark::DoNotOptimize(&t.GetProduct_giftModelInstance());
}

void BM_Tables_LoadAllFifteen(benchmark::State& state) {
    const engine::Resources resources = tableResources();
    for (auto _ : state) {
        // A new manager per iteration keeps one pass from reusing the tables of the pass before;
        // the resources are opened once, outside the timing.
        game::LocalModelManager tables(resources);
        loadAll(tables);
    }
}
BENCHMARK(BM_Tables_LoadAllFifteen)->Unit(benchmark::kMicrosecond);

void BM_Tables_LookupById(benchmark::State& state) {
    const engine::Resources resources = tableResources();
    game::LocalModelManager tables(resources);
    loadAll(tables);
    const auto& roles = tables.GetRobot_roleModelInstance();
    const auto& levels = tables.GetLevel_LevelIDModelInstance();
    const auto& styles = tables.GetBullet_styleModelInstance();
    int id = 0;
    // The count starts after loadAll and the three getters, so the allocations of loading stay out
    // of "allocs".
    bench::AllocationScope count;
    for (auto _ : state) {
        // Runs through 1 to 100 and wraps: 99 gives 100, then 100 gives 1.
        id = id % 100 + 1;
        benchmark::DoNotOptimize(roles.GetElementById(id % 32 + 1));
        benchmark::DoNotOptimize(levels.GetElementById(id));
        // Ids 1 to 49 ask for styles 1 to 16, for example 17 gives 2; ids 50 to 100 ask for 1000,
        // far outside that range.
        benchmark::DoNotOptimize(styles.GetElementById(id < 50 ? id % 16 + 1 : 1000));
    }
    state.counters["allocs"] = static_cast<double>(count.allocations());
}
BENCHMARK(BM_Tables_LookupById);

} // namespace
