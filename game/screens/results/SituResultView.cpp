/*
 * Runs the revive offer from its opening to one of two exits. Opening starts two coroutines: a
 * count-down that ends by giving up, and a delay that reveals the give-up button. Giving up marks
 * the battle lost and shows the results. The advert button only stops the count-down and requests
 * the advert; the revival itself waits for the reward event, which uses up the allowance, resumes
 * the battle and closes the view.
 */
#include "game/screens/results/SituResultView.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BulletController.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/DataNames.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/frame/ViewTools.h"
#include "game/level/BattleReports.h"
#include "game/level/BattleScreens.h"
#include "game/player/Player.h"
#include "game/screens/results/ResultsKit.h"
#include "game/screens/results/SituResultDataModel.h"
#include "game/services/SDKManager.h"

#include <fmt/format.h>

namespace game {

namespace kit = ResultsKit;

std::string SituResultView::GetName() const {
    return std::string(ViewNames::SituResultView);
}

SituResultDataModel* SituResultView::Model() const {
    return Singleton<DataModuleManager>::GetSingleton().GetDataModule<SituResultDataModel>(
        DataNames::SituResultDataModel);
}

engine::GameObject* SituResultView::OnCreate() {
    engine::GameObject* root = ViewTools::InstantiateScreen("SituResultView");
    mGameObject = root;
    if (!root) {
        return nullptr;
    }
    const auto all = ViewTools::CollectAllGameObjects(*root);
    leftBtn = ViewTools::FindWidget<engine::Button>(all, GetName(), "Btn1");
    rightBtn = ViewTools::FindWidget<engine::Button>(all, GetName(), "Btn2");
    time = ViewTools::FindWidget<engine::Text>(all, GetName(), "Time");
    count = ViewTools::FindWidget<engine::Text>(all, GetName(), "count");
    if (leftBtn) {
        leftBtn->addListener([this] { OnLeftBtnClick(); });
    }
    if (rightBtn) {
        rightBtn->addListener([this] { OnRightBtnClick(); });
    }
    return root;
}

void SituResultView::OnOpen() {
    UIManager::CloseView(ViewNames::PlayerSkillViewModule);
    const bool ready = SDKManager::IsRewardedVideoReady();
    // Without a loaded advert the offer still opens and counts down, but giving up is then the
    // only way on.
    kit::SetClickable(rightBtn, ready);
    kit::SetActive(leftBtn, false);
    BattleReports::Ads(static_cast<int>(AdsScenes::Fuhuo),
                       ready ? AdsAction::OfferedReady : AdsAction::OfferedNotReady, 0);
    const SituResultDataModel* model = Model();
    kit::SetText(count, model ? model->RemainingText(kit::Revive()) : "Remaining : 1");
    kit::SetText(time, "5");
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_5s_Close_SituView, TimeCoutDown());
    CoroutineManager::CreateCoroutine(CoroutineManagerType::Wait_2s_Show_Close, TimeCoutDown2());
    BattleReports::Page(PageScene::Revival, kit::LevelID());
    kit::ShowHealthBars(this, false);
}

// Both coroutines write to this view's widgets, so they are stopped here whichever way the view
// closes.
void SituResultView::OnClose() {
    CoroutineManager::DestroyCoroutine(
        {CoroutineManagerType::Wait_5s_Close_SituView, CoroutineManagerType::Wait_2s_Show_Close});
}

void SituResultView::SubscribeEvents(EventSystem& eventSystem) {
    eventSystem.SubscribeEvent(LocalMessageType::CC_RewardVideo_Close, this);
}

void SituResultView::HandleEvent(const EventObject& eventObject) {
    if (!kit::IsRewardFor(eventObject, AdsScenes::Fuhuo)) {
        return;
    }
    // A reward that arrives after the player gave up must not bring a finished battle back.
    if (!Singleton<ViewModuleManager>::GetSingleton().IsOpened(ViewNames::SituResultView)) {
        return;
    }
    // The allowance moves on before the battle resumes, so the next death is already judged by the
    // new value.
    if (SituResultDataModel* model = Model()) {
        model->GrantRevive(kit::Revive());
    }
    FuHuo();
    UIManager::CloseView(ViewNames::SituResultView);
}

void SituResultView::FuHuo() {
    if (GameManger::self) {
        GameManger::self->SetGamePause(false);
        GameManger::self->isStartGame = true;
    }
    if (Player::self) {
        Player::self->FUHUO();
    }
    kit::ShowHealthBars(this, true);
}

// Also reached when the count-down runs out, so a timeout is reported as declined just like a
// press.
void SituResultView::OnLeftBtnClick() {
    BattleReports::Ads(static_cast<int>(AdsScenes::Fuhuo), AdsAction::Declined, 0);
    CoroutineManager::DestroyCoroutine(
        {CoroutineManagerType::Wait_5s_Close_SituView, CoroutineManagerType::Wait_2s_Show_Close});
    if (BulletController::self) {
        BulletController::self->ClearBullet();
    }
    UIManager::CloseView(ViewNames::SituResultView);
    // The battle is over as surely as by a death without revival: its top bar goes with it.
    UIManager::CloseView(ViewNames::GameHeadView);
    // Stored before ShowResults, so whatever reads the outcome from there on finds the loss.
    GameManger::outcome = BattleOutcome::Lost;
    ShowResults(false, false);
}

void SituResultView::OnRightBtnClick() {
    // Only the count-down stops, so that it cannot give up while the advert plays. The two-second
    // delay keeps running and still reveals the give-up button, which leaves a way out if no
    // reward arrives.
    CoroutineManager::DestroyCoroutine(CoroutineManagerType::Wait_5s_Close_SituView);
    SDKManager::ShowRewardedVideoAd(AdsScenes::Fuhuo);
}

// Whole seconds first: the text goes from "5" to "4" and "3", and the loop ends at t = 3 after two
// waits. The tenths then take 31 waits, so giving up comes after about 5.1 s. The waits use real
// time because the battle is paused meanwhile.
engine::Routine SituResultView::TimeCoutDown() {
    int t = 5;
    do {
        co_await engine::WaitForSecondsRealtime{1.0f};
        --t;
        kit::SetText(time, std::to_string(t));
    } while (t > 3);
    // The last three seconds in tenths. In 32-bit floats the thirtieth step leaves a sliver above
    // zero, so "0.0" shows and the give-up fires after "-0.1".
    float f = 3.0f;
    for (;;) {
        co_await engine::WaitForSecondsRealtime{0.1f};
        f -= 0.1f;
        kit::SetText(time, fmt::format("{:.1f}", f));
        if (!(f > 0.0f)) {
            // Clicking the button runs the listener added in OnCreate, the same path as a press.
            // The direct call covers a screen in which "Btn1" was not found.
            if (leftBtn) {
                leftBtn->click();
            } else {
                OnLeftBtnClick();
            }
            co_return;
        }
    }
}

// Finishes well before the count-down does, so the player has about three seconds to give up by
// hand.
engine::Routine SituResultView::TimeCoutDown2() {
    co_await engine::WaitForSecondsRealtime{1.0f};
    co_await engine::WaitForSecondsRealtime{1.0f};
    kit::SetActive(leftBtn, true);
}

} // namespace game
