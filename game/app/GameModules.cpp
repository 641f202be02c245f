#include "game/app/GameModules.h"

#include "game/audio/SettingDataModel.h"
#include "game/frame/NoticeViews.h"
#include "game/screens/battle/AddHpView.h"
#include "game/screens/battle/GameHeadView.h"
#include "game/screens/battle/PausedView.h"
#include "game/screens/battle/PlayerSkillViewModule.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/results/ResultViewModule.h"
#include "game/screens/results/SituResultDataModel.h"
#include "game/screens/results/SituResultView.h"

namespace game {

namespace {

class GameModuleList final : public ModuleList {
public:
    void RegisterAllDataModules() override;
    void RegisterAllViewModules() override;
};

// The order below is the game's: later modules may rely on earlier ones having subscribed first.
// A module whose screen or model is not in the game yet has its place marked by a numbered comment
// and is added on that line when it arrives.
void GameModuleList::RegisterAllDataModules() {
    AddData<SettingDataModel>(); // 1. the settings switches
    // 2. TimeWardDataModel    (timed reward clock)
    AddData<SituResultDataModel>(); // 3. revivals per battle
    // 4. WeekDataModel        (weekly pack)
}

void GameModuleList::RegisterAllViewModules() {
    // 1. TimerewardViewModule
    AddView<AlertViewModule>();
    AddView<LogoViewModule>();
    AddView<TipsViewModule>();
    AddView<ResultViewModule>();
    AddView<HomeViewModel>();
    AddView<GameHeadView>();
    AddView<LoadingViewModule>();
    AddView<PausedView>();
    // 10. BuyTiliViewModule
    AddView<SituResultView>();
    AddView<NewUserTips>();
    AddView<RateGameView>();
    // 14. RandomBuffView
    AddView<AddHpView>();
    AddView<PlayerSkillViewModule>();
}

} // namespace

std::unique_ptr<ModuleList> GameModules() {
    return std::make_unique<GameModuleList>();
}

} // namespace game
