#include "game/frame/UIManager.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/frame/TallyManager.h"

#include <fmt/format.h>

namespace game {

UIManager* UIManager::self = nullptr;

UIManager::~UIManager() {
    if (self == this) {
        self = nullptr;
    }
}

void FitCanvasScalerToScreen(engine::CanvasScaler& scaler, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    const float screen = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const engine::Vec2 ref = scaler.referenceResolution();
    const float reference = ref.x / ref.y;
    scaler.setMatchWidthOrHeight(screen > reference ? 1.0f : 0.0f);
}

void UIManager::awake() {
    self = this;
    canvasScaler = gameObject().getComponent<engine::CanvasScaler>();
    if (canvasScaler) {
        FitCanvasScalerToScreen(*canvasScaler, engine::device().screenWidth(),
                                engine::device().screenHeight());
    }
}

void UIManager::start() {
    engine::Transform* overlay = nullptr;
    if (engine::GameObject* health = scene().findWithTag("HealthCanvas")) {
        overlay = health->transform().find("UILayer");
    }
    if (!overlay) {
        engine::logError(
            "UIManager: no object tagged \"HealthCanvas\" with a child \"UILayer\"; screens of the "
            "battle overlay will have no parent. Build the scene with its health canvas.");
    }
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    views.SetCanvas(&transform(), overlay);
    views.OpenView(ViewNames::HomeViewModel, true);
    CheckGameSystemEnvent();
    checkSameData();
}

void UIManager::CheckGameSystemEnvent() {
    TallyManager::Report(TallyManager::voltarro_levelnum,
                         fmt::format("scenes={0}&level={1}&group_level={2}&action={3}", 3, 0, 0, 0));
    if (PlayerDataModule::GetInt(PlayerDataKey::Player_LiXianOpen, 0) == 0) {
        Singleton<EventSystem>::GetSingleton().DispatchEvent(
            EventObject(LocalMessageType::CC_OPEN_TIMEREWARD));
        PlayerDataModule::SetInt(PlayerDataKey::Player_LiXianOpen, 1);
    }
    if (!PlayerModel::self) {
        engine::logError(
            "UIManager: there is no player model, so the start-up coin report is not sent; build "
            "the scene with its player model.");
        return;
    }
    TallyManager::Report(TallyManager::voltarro_coin,
                         fmt::format("scenes={0}&coin_num={1}", 4, PlayerModel::self->money));
}

void UIManager::checkSameData() {
    const std::string storedText = PlayerDataModule::GetString(PlayerDataKey::DateTimeNow, "0");
    std::optional<DateTime> stored = DateTime::ParseTicks(storedText);
    if (!stored) {
        // Not a tick count: the day is unknown, so it counts as the earliest one and is written anew.
        engine::logError(
            "UIManager: the stored day \"{}\" under DateTimeNow is not a tick count; treating it as "
            "a new day.",
            storedText);
        stored = DateTime{};
    }
    const DateTime now = DateTimeTool::NowTime();
    if (!DateTimeTool::IsSameDay(*stored, now)) {
        Singleton<EventSystem>::GetSingleton().DispatchEvent(EventObject(LocalMessageType::CC_Is_Same_Date));
        PlayerDataModule::SetString(PlayerDataKey::DateTimeNow, now.TicksText());
    }
}

void UIManager::OpenView(std::string_view name, bool showNomarlCanvas) {
    Singleton<ViewModuleManager>::GetSingleton().OpenView(name, showNomarlCanvas);
}

void UIManager::CloseView(std::string_view name) {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    if (views.IsOpened(name)) {
        views.CloseView(name, false);
    }
}

void UIManager::ShowAlert(std::string_view str) {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    views.OpenView(ViewNames::AlertViewModule, true);
    if (auto* alert = views.GetViewModule<AlertViewModule>(ViewNames::AlertViewModule)) {
        alert->SetText(str);
    }
}

void UIManager::OpenShop(AdsScenes scene) {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    auto* home = views.GetViewModule<HomeViewModel>(ViewNames::HomeViewModel);
    if (!home) {
        engine::logError("UIManager: the coin shop is a page of the home screen, and no home screen is "
                         "registered; register HomeViewModel at start-up.");
        return;
    }
    if (!views.IsOpened(ViewNames::HomeViewModel)) {
        views.OpenView(ViewNames::HomeViewModel, true);
    }
    home->OpenShop(scene);
}

void CanvasSizeFit::awake() {
    canvasScaler = gameObject().getComponent<engine::CanvasScaler>();
    if (canvasScaler) {
        FitCanvasScalerToScreen(*canvasScaler, engine::device().screenWidth(),
                                engine::device().screenHeight());
    }
}

} // namespace game
