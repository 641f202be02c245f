/*
 * Lets the battle reach screens and rules through a module name and an interface, without knowing
 * the concrete classes. Lookups are made anew on each call, and a module that lacks the wanted
 * interface gives null, so callers of the pointer functions must check the result.
 */
#include "game/level/BattleScreens.h"

#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

namespace game {

bool ReviveAllowed() {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    // Asking for the base type tests only that the screen is registered.
    if (!views.GetViewModule<ViewModule>(ViewNames::SituResultView)) {
        return false;
    }
    auto* rules = Singleton<DataModuleManager>::GetSingleton().GetDataModule<IReviveRules>(
        DataNames::SituResultDataModel);
    return rules && rules->AllowsRevive();
}

void ShowResults(bool isComplete, bool finshlittlelevel) {
    // Opened before it is filled, since a screen is built on its first opening.
    UIManager::OpenView(ViewNames::ResultViewModule, true);
    if (auto* results = Singleton<ViewModuleManager>::GetSingleton().GetViewModule<IResultScreen>(
            ViewNames::ResultViewModule)) {
        results->InitUI(isComplete, finshlittlelevel);
    }
}

bool ScreenAvailable(std::string_view name) {
    return Singleton<ViewModuleManager>::GetSingleton().GetViewModule<ViewModule>(name) != nullptr;
}

IMoneyDisplay* MoneyDisplay() {
    return Singleton<ViewModuleManager>::GetSingleton().GetViewModule<IMoneyDisplay>(ViewNames::GameHeadView);
}

IHealOffer* HealOffer() {
    return Singleton<ViewModuleManager>::GetSingleton().GetViewModule<IHealOffer>(ViewNames::AddHpView);
}

} // namespace game
