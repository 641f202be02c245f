#include "game/frame/GameApp.h"

#include "game/audio/SettingDataModel.h"
#include "game/data/TimeWardDataModel.h"
#include "game/data/WeekDataModel.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/PoolManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/screens/battle/AddHpView.h"
#include "game/screens/battle/GameHeadView.h"
#include "game/screens/battle/PausedView.h"
#include "game/screens/battle/PlayerSkillViewModule.h"
#include "game/screens/battle/RandomBuffView.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/results/ResultViewModule.h"
#include "game/screens/results/SituResultDataModel.h"
#include "game/screens/results/SituResultView.h"
#include "game/screens/stamina/BuyTiliViewModule.h"
#include "game/screens/timereward/TimerewardViewModule.h"

namespace game {

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

void GameApp::Starup() {
    RegisterAllDataModules();
    RegisterAllViewModules();
}

template <typename T> void GameApp::AddData() {
    // Built first, registered second: a constructor may already read the store and dispatch events.
    T& module = Make<T>();
    Singleton<DataModuleManager>::GetSingleton().RegisterDataModule(module);
}

template <typename T> void GameApp::AddView() {
    T& module = Make<T>();
    Singleton<ViewModuleManager>::GetSingleton().RegisterViewModule(module, ViewLayer::VL_NORMAL,
                                                                    MutexType::NONE_MUTEX);
}

// The order below is the game's: later modules may rely on earlier ones having subscribed first.
// A module whose screen or model is not in the game yet has its place marked by a numbered comment
// and is added on that line when it arrives.
void GameApp::RegisterAllDataModules() {
    AddData<SettingDataModel>();    // 1. the settings switches
    AddData<TimeWardDataModel>();   // 2. the timed reward's clock
    AddData<SituResultDataModel>(); // 3. revivals per battle
    AddData<WeekDataModel>();       // 4. the weekly pack
}

void GameApp::RegisterAllViewModules() {
    AddView<TimerewardViewModule>();
    AddView<AlertViewModule>();
    AddView<LogoViewModule>();
    AddView<TipsViewModule>();
    AddView<ResultViewModule>();
    AddView<HomeViewModel>();
    AddView<GameHeadView>();
    AddView<LoadingViewModule>();
    AddView<PausedView>();
    AddView<BuyTiliViewModule>();
    AddView<SituResultView>();
    AddView<NewUserTips>();
    AddView<RateGameView>();
    AddView<RandomBuffView>();
    AddView<AddHpView>();
    AddView<PlayerSkillViewModule>();
}

void GameApp::ReleaseAll() {
    battleHooks() = {};
    CoroutineManager::Reset();
    PoolManager::Reset();
    ResourcesManager::Clear();
    Singleton<ViewModuleManager>::Release();
    Singleton<DataModuleManager>::Release();
    Singleton<EventSystem>::Release();
    Singleton<GameApp>::Release();
}

} // namespace game
