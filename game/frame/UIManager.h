#pragma once

#include "engine/scene/Component.h"
#include "game/frame/AdsScenes.h"

#include <functional>
#include <string_view>

namespace engine {
class CanvasScaler;
}

namespace game {

// Lives on the main user-interface root. When the scene starts it hands the two screen parents to
// the view manager, opens the home screen and runs the first-start and day checks; its static
// operations are the short way to open and close screens.
class UIManager : public engine::Component {
public:
    static UIManager* self;

    ~UIManager() override;
    void awake() override;
    void start() override;

    static void OpenView(std::string_view name, bool showNomarlCanvas);
    // Closes only an open screen; a closed or unknown one is left alone without a log line.
    static void CloseView(std::string_view name);
    static void ShowAlert(std::string_view str);
    // Sends the player to the coin shop page of the home screen; `scene` names where they came from
    // (the placement of the shop's advert).
    static void OpenShop(AdsScenes scene);

    // First start: switches the timed reward on once.
    void CheckGameSystemEnvent();
    // A new local day since the last start announces itself once.
    void checkSameData();

    // The two checks read and write the saved progress, which lives above the frame: the app hands
    // them over when it builds the scene (the data layer's CheckFirstStart and CheckNewDay).
    struct StartChecks {
        std::function<void()> firstStart;
        std::function<void()> newDay;
    };
    StartChecks startChecks;

    engine::CanvasScaler* canvasScaler = nullptr;
};

// Fits a resolution scaler to the screen's aspect ratio: a screen wider than the reference matches
// height, any other matches width.
void FitCanvasScalerToScreen(engine::CanvasScaler& scaler, int screenWidth, int screenHeight);

// Fits its object's resolution scaler to the screen when created.
class CanvasSizeFit : public engine::Component {
public:
    void awake() override;
    engine::CanvasScaler* canvasScaler = nullptr;
};

} // namespace game
