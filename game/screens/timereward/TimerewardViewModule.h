#pragma once

#include "engine/core/Object.h"
#include "game/frame/Module.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class TimeWardDataModel;

// The timed reward screen: the coins accrued (at most ten hours' worth), the rate, and either the
// count-down to the hour after the last claim or the claim itself: "Get", or "Double" for watching an
// advert with "NoThanks" beside it for the single reward. Opened by the level select's clock button
// and by the home screen's offer; the model's tick keeps the count-down running while it is open.
class TimerewardViewModule : public ViewModule {
public:
    TimerewardViewModule();
    ~TimerewardViewModule() override;

    engine::GameObject* OnCreate() override;
    void OnOpen() override;
    void OnClose() override {}
    std::string GetName() const override;
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;

    // Fills the screen for a reward that can be claimed (`b`), or with the count-down from `st`
    // seconds since the last claim.
    void SetData(bool b, double st);
    void RefreshUI(bool canTake, const std::string& str);
    void RefreshData(const EventObject& eventObject);
    void DoubleRewardAdBlock();
    void OnButtonClick();
    void OnDoubleClick();
    void OnCloseButtonClick();

    int doubleValue = 0;
    engine::Ref<engine::GameObject> mGameObject;
    engine::Button* getBtn = nullptr;
    engine::Button* doubleBtn = nullptr;
    engine::Button* noBtn = nullptr;
    engine::Button* mCloseButton = nullptr;
    engine::Text* lingquMoney = nullptr;
    engine::Text* timeText = nullptr;
    engine::Text* Money_Time = nullptr;
    engine::GameObject* sprite1 = nullptr;
    engine::GameObject* sprite2 = nullptr;
    int currenGold = 0;
    int hours = 0;
    engine::Text* levelText = nullptr;

private:
    // Pays `coins` for the hours on show and starts the next hour.
    void Claim(int coins);
    bool IsOpen() const;
    engine::Image* mHourRing = nullptr; // the dial fills as the hour after the last claim goes by
};

} // namespace game
