/*
 * Brings up the user interface and offers short calls for opening and closing screens. awake
 * publishes the instance and fits the canvas, then start gives the view manager its parents, opens
 * the home screen and runs the checks handed over by the app. The static calls go to the
 * ViewModuleManager singleton, so they need no UIManager instance, but the screens must be
 * registered there.
 */
#include "game/frame/UIManager.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/Scene.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/ScreenSeams.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"

namespace game {

UIManager* UIManager::self = nullptr;

UIManager::~UIManager() {
    // awake lets a later instance take over self, so an older one being destroyed must not clear
    // the newer pointer.
    if (self == this) {
        self = nullptr;
    }
}

void FitCanvasScalerToScreen(engine::CanvasScaler& scaler, int screenWidth, int screenHeight) {
    // Without a positive size there is no ratio to compare, and a zero height would divide by
    // zero; the scaler keeps its setting.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    const float screen = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const engine::Vec2 ref = scaler.referenceResolution();
    const float reference = ref.x / ref.y;
    // 1 matches height and 0 matches width. With a 1080 by 1920 reference (0.5625), a 1536 by 2048
    // screen (0.75) matches height, while a 1080 by 2400 one (0.45) matches width. Equal ratios
    // match width.
    scaler.setMatchWidthOrHeight(screen > reference ? 1.0f : 0.0f);
}

void UIManager::awake() {
    self = this;
    canvasScaler = gameObject().getComponent<engine::CanvasScaler>();
    if (canvasScaler) {
        FitCanvasScalerToScreen(*canvasScaler, services().device().screenWidth(),
                                services().device().screenHeight());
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
    // The parents are set before the first OpenView so that the home screen has somewhere to go. A
    // missing overlay is passed on as null and start-up continues.
    views.SetCanvas(&transform(), overlay);
    views.OpenView(ViewNames::HomeViewModel, true);
    CheckGameSystemEnvent();
    checkSameData();
    // A save that could not be opened for writing is said on the screen too, not only in the log.
    if (!services().dataDir().empty() && !services().store().notSaved().empty()) {
        // Shown after the home screen has been opened and the checks have run.
        ShowAlert("Progress will not be saved right now");
    }
}

void UIManager::CheckGameSystemEnvent() {
    // Calling an empty std::function throws, so a missing check is logged and skipped instead.
    if (!startChecks.firstStart) {
        engine::logError("UIManager: no first-start check was handed over, so the timed reward is not "
                         "switched on; build the scene with BuildStartScene.");
        return;
    }
    startChecks.firstStart();
}

void UIManager::checkSameData() {
    if (!startChecks.newDay) {
        engine::logError("UIManager: no day check was handed over, so a new day is not announced; build the "
                         "scene with BuildStartScene.");
        return;
    }
    startChecks.newDay();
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
    // The text is set after opening, and only if the registered module really is an
    // AlertViewModule.
    if (auto* alert = views.GetViewModule<AlertViewModule>(ViewNames::AlertViewModule)) {
        alert->SetText(str);
    }
}

void UIManager::OpenShop(AdsScenes scene) {
    auto& views = Singleton<ViewModuleManager>::GetSingleton();
    auto* home = views.GetViewModule<IHomeShop>(ViewNames::HomeViewModel);
    if (!home) {
        engine::logError("UIManager: the coin shop is a page of the home screen, and no home screen is "
                         "registered; register HomeViewModel at start-up.");
        return;
    }
    // The home screen is opened only if it is closed, and before it is asked to show its shop
    // page.
    if (!views.IsOpened(ViewNames::HomeViewModel)) {
        views.OpenView(ViewNames::HomeViewModel, true);
    }
    home->OpenShop(scene);
}

void CanvasSizeFit::awake() {
    canvasScaler = gameObject().getComponent<engine::CanvasScaler>();
    if (canvasScaler) {
        FitCanvasScalerToScreen(*canvasScaler, services().device().screenWidth(),
                                services().device().screenHeight());
    }
}

} // namespace game
