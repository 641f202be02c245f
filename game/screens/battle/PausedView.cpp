/*
 * Swaps the battle's screens for the pause menu and back again. OnOpen closes the top bar, the
 * skill view and the hint, and OnContinueClick reopens them, the hint only if it was open before.
 * OnHomeClick leaves the battle through GameManger and reopens none of them. Opening this view
 * does not stop time by itself: the pause button in GameHeadView does that, and OnContinueClick
 * undoes it.
 */
#include "game/screens/battle/PausedView.h"

#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/audio/Nativeutil.h"
#include "game/battle/GameManger.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"

namespace game {

PausedView::PausedView() : NoticeView(ViewNames::PausedView, "PauseView") {}

void PausedView::Bind(engine::GameObject& root) {
    const auto all = ViewTools::CollectAllGameObjects(root);
    const std::string name = GetName();
    text = ViewTools::FindWidget<engine::Text>(all, name, "Text");
    btn = ViewTools::FindWidget<engine::Button>(all, name, "ContinueBtn");
    returnBtn = ViewTools::FindWidget<engine::Button>(all, name, "Button");
    if (btn) {
        btn->addListener([this] { OnContinueClick(); });
    }
    if (returnBtn) {
        returnBtn->addListener([this] { OnHomeClick(); });
        if (Nativeutil::ISIphoneX()) {
            ViewTools::MoveLocalY(&returnBtn->gameObject(), -kTallScreenDrop);
        }
    }
}

void PausedView::OnOpen() {
    if (text) {
        text->setText("Paused");
    }
    UIManager::CloseView(ViewNames::GameHeadView);
    UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    // The flag is written on both branches, so a pause without the hint clears what an earlier
    // pause left behind.
    if (Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::NewPlayerTipsViewModule)) {
        UIManager::CloseView(ViewNames::NewPlayerTipsViewModule);
        NewPlayerTipsViewModuleOpen = true;
    } else {
        NewPlayerTipsViewModuleOpen = false;
    }
}

void PausedView::OnContinueClick() {
    // Mirrors the pause button: GameManger resumes if it exists, otherwise the time scale goes
    // back to 1.
    if (GameManger::self) {
        GameManger::self->SetGamePause(false);
    } else {
        engine::time().setTimeScale(1.0f);
    }
    UIManager::CloseView(ViewNames::PausedView);
    // Without this test, each resume would bring up the hint even for a player who was not being
    // shown it.
    if (NewPlayerTipsViewModuleOpen) {
        UIManager::OpenView(ViewNames::NewPlayerTipsViewModule, true);
    }
    // Reopening the top bar also brings back the boss's bar, because BossBanner checks every frame
    // whether this view is open.
    UIManager::OpenView(ViewNames::GameHeadView, true);
    UIManager::OpenView(ViewNames::PlayerSkillViewModule, false);
}

void PausedView::OnHomeClick() {
    if (NotificationCenter::self) {
        // The same message with false is what RandomBuffView posts to hide the health bars while
        // its offer is open.
        NotificationCenter::self->Post<LocalMessageType::CC_SHOW_HEALTH>(false, this);
    }
    UIManager::CloseView(ViewNames::PausedView);
    if (GameManger::self) {
        GameManger::self->ReturnHomeView();
    } else {
        // Without a battle there is nothing to pay out or leave; the game must not stay frozen.
        engine::time().setTimeScale(1.0f);
    }
}

} // namespace game
