/*
 * Names the game's concrete data models and screens in registration order and hands them out
 * behind the ModuleList interface, so the class that lists them stays private to this source.
 */
#include "game/app/GameModules.h"

#include "game/audio/SettingDataModel.h"
#include "game/data/TimeWardDataModel.h"
#include "game/data/WeekDataModel.h"
#include "game/frame/NoticeViews.h"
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

namespace {

class GameModuleList final : public ModuleList {
public:
    void RegisterAllDataModules() override;
    void RegisterAllViewModules() override;
};

// The order below is the game's: later modules may rely on earlier ones having subscribed first.
void GameModuleList::RegisterAllDataModules() {
    AddData<SettingDataModel>();    // 1. the settings switches
    AddData<TimeWardDataModel>();   // 2. the timed reward's clock
    AddData<SituResultDataModel>(); // 3. revivals per battle
    AddData<WeekDataModel>();       // 4. the weekly pack
}

// A screen takes part through its line here, and its position is its place in the registration
// order, so moving a line changes what is registered before it. A new screen also needs its header
// included at the top.
void GameModuleList::RegisterAllViewModules() {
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

} // namespace

std::unique_ptr<ModuleList> GameModules() {
    // Nothing is registered yet at this point: the modules are added when the two Register methods
    // are run. The caller owns the list, and a second call makes a separate one.
    return std::make_unique<GameModuleList>();
}

} // namespace game
