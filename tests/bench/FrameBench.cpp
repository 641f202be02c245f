#include "engine/app/Runtime.h"
#include "game/app/ProcessState.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Module.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/player/RobotTarget.h"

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
        hub->AddObserver<game::LocalMessageType::CC_CHNAGE_ROBOT>(
            &r, [&hits](game::RobotTarget* target) { hits += target != nullptr; });
    }
    // The gun's message for each shot: the robot fired at, with the gun as the sender.
    game::RobotTarget* target = rt.scene().createObject("Robot")->addComponent<game::RobotTarget>();
    const int gun = 0;
    for (auto _ : state) {
        hub->Post<game::LocalMessageType::CC_CHNAGE_ROBOT>(target, &gun);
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
    hub->AddObserver<game::LocalMessageType::CC_RewardVideo_Close>(&hubSeen, [&hubSeen] { ++hubSeen; });
    std::vector<Listener> modules(6);
    auto& events = game::Singleton<game::EventSystem>::GetSingleton();
    for (auto& m : modules) {
        events.SubscribeEvent(game::LocalMessageType::CC_RewardVideo_Close, &m);
    }
    for (auto _ : state) {
        events.DispatchEvent<game::LocalMessageType::CC_RewardVideo_Close>(game::AdsScenes::DouableResult);
    }
    benchmark::DoNotOptimize(hubSeen);
    game::ReleaseGameProcess(&rt);
}
BENCHMARK(BM_DispatchEventToModules);

} // namespace
