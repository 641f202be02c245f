#include "engine/app/Runtime.h"
#include "game/app/ProcessState.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Module.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One hub message reaching a level's worth of robots (each robot listens to the shot ids).
void BM_HubPostToObservers(benchmark::State& state) {
    engine::Runtime rt;
    auto* hub = rt.scene().createObject("NotificationCenter")->addComponent<game::NotificationCenter>();
    const int observers = static_cast<int>(state.range(0));
    std::vector<int> robots(static_cast<size_t>(observers));
    long hits = 0;
    for (int& r : robots) {
        hub->AddObserver(&r, game::LocalMessageType::CC_CHNAGE_ROBOT,
                         [&hits](game::NotificationMessage m) { hits += m.obj.has_value(); });
    }
    const game::NotificationMessage shot(game::LocalMessageType::CC_CHNAGE_ROBOT, nullptr, 7);
    for (auto _ : state) {
        hub->PostNotification(shot);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * observers);
    game::ReleaseGameProcess(&rt);
}
BENCHMARK(BM_HubPostToObservers)->Arg(1)->Arg(30)->Arg(200);

struct Listener : game::EventObserver {
    long seen = 0;
    void HandleEvent(const game::EventObject& e) override { seen += e.m_eventId; }
};

// An event through the dispatcher: the hub's callbacks first, then the subscribed modules.
void BM_DispatchEventToModules(benchmark::State& state) {
    engine::Runtime rt;
    auto* hub = rt.scene().createObject("NotificationCenter")->addComponent<game::NotificationCenter>();
    long hubSeen = 0;
    hub->AddObserver(&hubSeen, game::LocalMessageType::CC_RewardVideo_Close,
                     [&hubSeen](game::NotificationMessage) { ++hubSeen; });
    std::vector<Listener> modules(6);
    auto& events = game::Singleton<game::EventSystem>::GetSingleton();
    for (auto& m : modules) {
        events.SubscribeEvent(game::LocalMessageType::CC_RewardVideo_Close, &m);
    }
    const game::EventObject closeEvent(game::LocalMessageType::CC_RewardVideo_Close, 3);
    for (auto _ : state) {
        events.DispatchEvent(closeEvent);
    }
    benchmark::DoNotOptimize(hubSeen);
    game::ReleaseGameProcess(&rt);
}
BENCHMARK(BM_DispatchEventToModules);

} // namespace
