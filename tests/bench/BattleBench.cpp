#include "AllocationCounter.h"
#include "BenchScene.h"

#include "engine/app/Runtime.h"
#include "engine/device/Device.h"
#include "engine/scene/GameObject.h"
#include "game/app/BattleRun.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BulletBase.h"
#include "game/bullets/BulletController.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/player/GunBase.h"
#include "game/player/Player.h"
#include "game/robots/AIManager.h"
#include "game/robots/RobotBase.h"
#include "game/robots/RobotShot.h"
#include "game/tables/TableCodec.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Level 25 fights the largest groups of the game: its second group is six robots.
constexpr int kPeakLevel = 25;
constexpr int kPeakBullets = 60;

// Runtime options whose first resource root holds `overlay` (tables laid over the shipped ones).
engine::RuntimeOptions withOverlay(const std::filesystem::path& dataDir,
                                   const std::filesystem::path& overlay) {
    engine::RuntimeOptions o = bench::benchOptions(dataDir);
    if (!overlay.empty()) {
        o.roots.insert(o.roots.begin(), overlay);
    }
    return o;
}

// The whole game booted headless on a fresh store, in a battle at `level`, fighting its second
// group: the first group is cleared by hand and the player runs on to the next cover.
struct Battle {
    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> rt;
    game::StartScene start;
    game::Player* player = nullptr;
    std::string error;

    explicit Battle(int level, const std::filesystem::path& overlay = {})
        : rt(std::make_unique<engine::Runtime>(withOverlay(dataDir.path(), overlay))) {
        rt->device().setClock(std::make_unique<engine::FixedClock>(engine::makeTime(2026, 12, 23, 10, 0)));
        start = game::BuildStartScene(*rt);
        game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, 1);
        rt->stepSeconds(1.2f);
        if (!game::StartBattle(level)) {
            error = "the battle did not start";
            return;
        }
        for (int i = 0; i < 180 && !start.battle.flow->isStartGame; ++i) {
            rt->step();
        }
        player = start.battle.player.get();
        if (!player || !start.battle.flow->isStartGame) {
            error = "the battle did not start";
            return;
        }
        player->invincible = true; // the robots' bullets do not end the run
        start.battle.robots->ClearRobot();
        start.battle.level->NextGroup();
        rt->stepSeconds(8.0f); // the player reaches cover, the robots take theirs and fire
        for (auto& ref : start.battle.robots->roobtList) {
            if (game::RobotBase* r = ref.get()) {
                r->Health = 1'000'000'000; // the group stays whole however long the run
            }
        }
    }
    ~Battle() { game::ReleaseGameProcess(rt.get()); }

    int liveRobots() const {
        int n = 0;
        for (const auto& ref : start.battle.robots->roobtList) {
            n += ref.get() != nullptr;
        }
        return n;
    }

    // Robots' bullets fired at the player until `count` are in flight.
    void topUpBullets(size_t count) {
        auto& list = game::BulletController::self->bulletList;
        for (size_t k = 0; list.size() < count && k < count * 2; ++k) {
            auto& robots = start.battle.robots->roobtList;
            game::RobotBase* r = robots[k % robots.size()].get();
            if (!r || !r->mRobot_role) {
                continue;
            }
            game::RobotShot shot;
            shot.bulletId = r->mRobot_role->bulletid;
            shot.aim = game::RobotBase::PlayerHead();
            r->FireBullet(shot);
        }
    }
};

// Times one frame at a time with `wanted` robots' rounds kept in flight (topped up outside the timing).
void timeFrames(benchmark::State& state, Battle& b, size_t wanted) {
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    size_t bullets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.topUpBullets(wanted);
        bullets += game::BulletController::self->bulletList.size();
        state.ResumeTiming();
        b.rt->step();
    }
    state.counters["robots"] = b.liveRobots();
    state.counters["bullets"] = static_cast<double>(bullets) / static_cast<double>(state.iterations());
}

// One frame of the battle at its busiest: six robots in cover firing, 60 bullets in flight, the
// player in cover.
void BM_BattleFrameAtPeakLoad(benchmark::State& state) {
    Battle b(kPeakLevel);
    timeFrames(state, b, kPeakBullets);
}
BENCHMARK(BM_BattleFrameAtPeakLoad)->Unit(benchmark::kMicrosecond);

// How a frame's cost grows with the robots and bullets in the battle: level 25's second group made
// of `robots` robots (its own six kinds over and over), with `bullets` robots' rounds in flight.
void BM_BattleFrameScaling(benchmark::State& state) {
    const int robots = static_cast<int>(state.range(0));
    const size_t wanted = static_cast<size_t>(state.range(1));
    testing_support::TempDir overlay;
    const int kinds[] = {30, 30, 25, 26, 27, 28};
    std::string group;
    for (int i = 0; i < robots; ++i) {
        group += (i ? "," : "") + std::to_string(kinds[i % 6]);
    }
    // The robot table laid over the shipped one.
    const game::TableCodec* codec = game::findTableCodec("Level_RobotDesigner");
    const auto sheet =
        game::parseCsv("id,notes,index\n25,scaling,\"30|" + group + "|30|30\"\n", "scaling.csv");
    const std::vector<uint8_t> table = codec->compile(sheet, "scaling.csv").bytes;
    std::filesystem::create_directories(overlay.path() / "Base/ExcelData");
    std::ofstream(overlay.path() / "Base/ExcelData/Level_RobotDesigner.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    Battle b(kPeakLevel, overlay.path());
    timeFrames(state, b, wanted);
}
BENCHMARK(BM_BattleFrameScaling)
    ->Args({6, 60})
    ->Args({24, 60})
    ->Args({24, 240})
    ->Args({96, 60})
    ->Args({96, 240})
    ->Unit(benchmark::kMicrosecond);

// Whole frames of a steady battle, the robots firing as they please and the player rising to fire
// and ducking again, after a warm-up long enough for every pool to hold what the rhythm needs:
// every heap allocation of the frame is counted (there should be none).
void BM_SteadyBattleFrameAllocations(benchmark::State& state) {
    Battle b(kPeakLevel);
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    engine::Input& input = b.rt->input();
    // Two seconds up and firing, one second in cover: the rhythm a player keeps.
    auto frame = [&](int i) {
        const int phase = i % 180;
        if (phase == 0) {
            input.injectPointerDown({360, 704});
        } else if (phase == 120) {
            input.injectPointerUp({360, 704});
        }
        b.rt->step();
    };
    int i = 0;
    for (; i < 60 * 40; ++i) {
        frame(i);
    }
    int64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocationScope count;
        frame(i++);
        allocations += count.allocations();
        ++frames;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyBattleFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(1800);

// One shot of the player's rifle at the targeted robot once the pools are warm: the heap
// allocations it makes are counted (there should be none).
void BM_PlayerShot(benchmark::State& state) {
    Battle b(kPeakLevel);
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    game::GunBase* gun = b.player->gun.get();
    if (!gun) {
        state.SkipWithError("the player has no gun");
        return;
    }
    // Frames pass until the player's bullets have struck (the robots go on firing meanwhile).
    auto settle = [&] {
        const auto& list = game::BulletController::self->bulletList;
        for (int i = 0; i < 120 && std::any_of(list.begin(), list.end(),
                                               [](const auto& x) { return x && !x->mBulletData.IsRobot; });
             ++i) {
            b.rt->step();
        }
    };
    // Warm-up: every pool the shot draws from has its objects, every table and sound is loaded,
    // and the free sound players have grown to as many as the shots and the robots' fire keep
    // sounding at once in this rhythm (a pool grows only when every player is busy).
    for (int i = 0; i < 20; ++i) {
        gun->Shooting();
        b.rt->step();
    }
    settle();
    for (int i = 0; i < 300; ++i) {
        gun->Shooting();
        settle();
    }
    int64_t allocations = 0;
    int64_t flightAllocations = 0;
    for (auto _ : state) {
        bench::AllocationScope flight;
        {
            bench::AllocationScope count;
            gun->Shooting();
            allocations += count.allocations();
        }
        state.PauseTiming();
        settle();
        flightAllocations += flight.allocations();
        state.ResumeTiming();
    }
    state.counters["allocations_per_shot"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // The shot and every frame of its flight to the hit, robots' fire included.
    state.counters["allocations_per_flight"] =
        static_cast<double>(flightAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerShot)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Chapter 1 played headless by the autopilot from a fresh store, as `--headless --autoplay
// --chapter 1 --seed 1` plays it; "times_real_time" is simulated seconds over wall seconds.
void BM_HeadlessChapter(benchmark::State& state) {
    double sim = 0;
    double wall = 0;
    for (auto _ : state) {
        testing_support::TempDir dataDir;
        auto rt = std::make_unique<engine::Runtime>(bench::benchOptions(dataDir.path(), 1));
        game::BuildStartScene(*rt);
        game::BattleRunSettings settings;
        settings.firstLevel = game::ChapterFirstLevel(1);
        settings.levelCount = 5;
        const game::BattleReport report = game::PlayBattle(*rt, settings);
        if (!report.reachedEnd()) {
            state.SkipWithError(("the chapter did not reach its end: " + report.error).c_str());
            break;
        }
        sim += report.simSeconds();
        wall += report.wallMs() / 1000.0;
        state.PauseTiming();
        game::ReleaseGameProcess(rt.get());
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["sim_seconds"] = sim / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = wall > 0 ? sim / wall : 0;
}
BENCHMARK(BM_HeadlessChapter)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
