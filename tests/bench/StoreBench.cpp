#include "engine/app/Runtime.h"
#include "engine/store/SqliteStore.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerStoreSettings.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

// One durable write of a saved value on the device's file (the cost of every coin change).
void BM_StoreSetOnFile(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = engine::SqliteStore::openInFolder(dir.path());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->set("player_model_money", std::to_string(i++)));
    }
}
BENCHMARK(BM_StoreSetOnFile)->Unit(benchmark::kMicrosecond);

void BM_StoreGetOnFile(benchmark::State& state) {
    testing_support::TempDir dir;
    auto store = engine::SqliteStore::openInFolder(dir.path());
    store->set("player_model_money", "5000");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->get("player_model_money"));
    }
}
BENCHMARK(BM_StoreGetOnFile)->Unit(benchmark::kMicrosecond);

// A checked read of an enciphered value: store read, Base64, DES, key check, number parse.
void BM_ProtectedGetInt(benchmark::State& state) {
    testing_support::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.path();
    engine::Runtime rt(options);
    game::PlayerDataModule::Configure({"StlCov24", "Cover@08"});
    game::PlayerDataModule::SetInt("player_model_money", 123456);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::PlayerDataModule::GetInt("player_model_money", 0));
    }
}
BENCHMARK(BM_ProtectedGetInt)->Unit(benchmark::kMicrosecond);

// Loading the player model at start-up: 17 checked reads on a store that already holds them.
void BM_PlayerModelLoad(benchmark::State& state) {
    testing_support::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.path();
    engine::Runtime rt(options);
    game::PlayerDataModule::Configure({"StlCov24", "Cover@08"});
    { game::PlayerModel first; } // writes every default once
    for (auto _ : state) {
        game::PlayerModel model;
        benchmark::DoNotOptimize(model.money);
    }
}
BENCHMARK(BM_PlayerModelLoad)->Unit(benchmark::kMicrosecond);

} // namespace
