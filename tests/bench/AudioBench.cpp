#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "game/app/GameComponents.h"
#include "game/app/ProcessState.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SettingDataModel.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/Singleton.h"
#include "support/TestRuntime.h"

#include <benchmark/benchmark.h>

namespace {

// A firefight's sound: every frame `shots` gunshots start (the player and the robots firing) and
// the frame runs, so players are taken from the pool, played and recovered. The pool counter shows
// how many players the busiest moment needed.
void BM_GunfireFrame(benchmark::State& state) {
    testing_support::TempDir dir;
    engine::Runtime rt(testing_support::testOptions(dir.path()));
    game::registerGameComponents();
    game::PlayerDataModule::Configure(game::PlayerStoreSettings::Load(rt.resources()));
    rt.scene().addSystem<engine::AudioSystem>(false);
    game::SettingDataModel settings; // as start-up registers it: the sound switch is read from memory
    game::Singleton<game::DataModuleManager>::GetSingleton().RegisterDataModule(settings);
    auto* manager = rt.scene().createObject("AudioManager")->addComponent<game::AudioManager>();
    const int shots = static_cast<int>(state.range(0));
    const game::SoundName guns[] = {game::SoundName::gun_m416, game::SoundName::gun_jiqiang,
                                    game::SoundName::gun_s1897, game::SoundName::behit_boy};
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < shots; ++i) {
            manager->PlayAudioClicp(guns[n++ % 4], {0, 0, 0});
        }
        rt.step();
    }
    state.counters["pool"] = static_cast<double>(manager->audioPlayerPool.size());
    state.SetItemsProcessed(state.iterations() * shots);
    game::ReleaseGameProcess(&rt);
}
BENCHMARK(BM_GunfireFrame)->Arg(1)->Arg(4);

} // namespace
