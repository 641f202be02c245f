#pragma once

#include "engine/core/Object.h"
#include "game/frame/Module.h"
#include "game/screens/home/HomeSeams.h"

#include <array>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// The stamina purchase screen: fill the bar for 1000 coins (a player short of coins is sent to the
// coin shop), or one point for watching an advert. Opened from the stamina display, or by the level
// select's start button with no stamina left (`enterGame`), in which case a refill goes straight
// into the chosen chapter and spends one of the new points.
class BuyTiliViewModule : public ViewModule, public IStaminaOffer {
public:
    static constexpr int kPrice = 1000;

    BuyTiliViewModule();
    ~BuyTiliViewModule() override;

    engine::GameObject* OnCreate() override;
    void OnOpen() override;
    void OnClose() override {}
    std::string GetName() const override;
    void SubscribeEvents(EventSystem& eventSystem) override;
    // CC_RewardVideo_Close with the placement Tili: the advert's point.
    void HandleEvent(const EventObject& eventObject) override;
    void SetEnterGame(bool value) override { enterGame = value; }

    void OnButtonClick();
    void OnADButtonClick();
    void OnCloseButtonClick();

    bool enterGame = false;
    engine::Ref<engine::GameObject> mGameObject;
    engine::Button* mBuyButton = nullptr;
    engine::Button* mCloseButton = nullptr;
    engine::Button* lookBtn = nullptr;

private:
    // Closes the screen and, on the way into a battle, spends one point and starts it.
    void Refilled();
    void RefreshStamina();
    engine::Text* mStaminaText = nullptr;  // "3/4"
    std::array<engine::Image*, 4> mPips{}; // the bar, one segment per point
};

} // namespace game
