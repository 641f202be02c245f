#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "engine/tweens/Tween.h"
#include "game/frame/Module.h"
#include "game/level/BattleScreens.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

// The results that close a battle, won or lost: the chapter and the levels cleared, the coins
// collected counting up with the gold-skill bonus, an advert that doubles the collected coins, and
// the pay-out that records the highest level reached and returns to the home screen.
class ResultViewModule : public ViewModule, public IResultScreen {
public:
    // Blocks the buttons once the doubling reward has arrived (and after the pay-out).
    bool canClick = true;
    engine::Button* noThanksBtn = nullptr;
    engine::Button* doubleBtn = nullptr;
    engine::Text* mLevelText = nullptr;
    engine::Ref<engine::GameObject> mGameObject;
    engine::Text* addGold = nullptr;
    engine::GameObject* coin2 = nullptr;
    engine::Text* addGold2 = nullptr;
    engine::Text* tatle = nullptr;
    // Coins collected in the battle; doubled in place by the advert.
    int32_t currentM = 0;
    // The gold-skill bonus on the undoubled coins.
    int32_t currentR = 0;
    std::string winSprite;
    std::string loseSprite;
    engine::Color winColor{1, 1, 1, 1};
    engine::Color loseColor{0.26f, 0.26f, 0.26f, 1.0f};
    engine::GameObject* huangguan = nullptr;
    engine::Image* headImage = nullptr;
    engine::Button* getBtn = nullptr;
    // One marker per level of the chapter, in order.
    std::vector<engine::Image*> groupList;
    engine::GameObject* lihua = nullptr;
    bool mComplete = false;
    bool finshlittlelevel = false;

    static constexpr const char* kLoseSprite = "Texture/Resault/shibai";

    engine::GameObject* OnCreate() override;
    void OnOpen() override;
    void OnClose() override;
    std::string GetName() const override;
    void SubscribeEvents(EventSystem& eventSystem) override;
    void HandleEvent(const EventObject& eventObject) override;

    // Fills the opened screen for the battle that just ended.
    void InitUI(bool isComplete, bool finshlittlelevel) override;

    void OnNoThanksBtnClick();
    void OnDoubleBtnClick();
    void OnGetBtnClick();
    // Pays out and leaves for the home screen behind the black cover.
    void AddMoney(bool isDouble);

    engine::Routine ShowCoins1(int money1, int startMoney);
    engine::Routine ShowCoins2(int money1);
    engine::Routine TimeCoutDown2();

    // Whether the coins of this screen were paid out already.
    bool paid() const { return m_paid; }

private:
    // What runs once the black cover hides the battle: the unlock rule, the clean-up, the home
    // screen and the coins.
    void ReturnHome();
    void UnlockLevel();
    void UpgradeTip();
    // Counts `text` up from `startMoney` in 30 steps of money1 / 30, one a frame after drawing, to
    // *target (read at every step) or, without one, to money1.
    engine::Routine CountUp(engine::Text* text, int money1, int startMoney, const int32_t* target);

    // The fireworks of a win twinkle while the results show.
    void StartTwinkle();
    void StopTwinkle();

    bool m_paid = true;
    std::vector<engine::TweenHandle> m_twinkle;
};

} // namespace game
