#pragma once

#include "engine/routines/Routine.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/UIChildViewBase.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

// The coin balance and the button beside it that leads to the coin shop.
class MoneyView : public UIChildViewBase {
public:
    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;
    void RefreshUI();

    engine::Text* text = nullptr;
    engine::Button* Button = nullptr;
};

// The stamina display: stamina out of 4, the count-down to the next point, the refill clock (also
// across closed sessions), and the button to the stamina offer. Spends a point on CC_Spirit_CHNAGE.
class SpiritView : public UIChildViewBase {
public:
    static constexpr int kFull = 4;

    ~SpiritView() override;
    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;

    void RefreshUI();
    // Credits the points that came back while the game was closed, then starts the clock.
    void InitTime();
    // One tick of the clock (every real second).
    void CheckTime();
    // The next point comes back `timeD` seconds from now; one point is on its way.
    void SetOverTime();
    // Seconds until the next point (negative once it is due).
    double TimeSpanForDateTime() const;

    engine::Text* text = nullptr;
    engine::Text* timeCoutDown = nullptr;
    engine::Button* mButton = nullptr;
    int timeD = PlayerModel::kSpiritRefillSeconds;

private:
    void Spend();
    // Shows the count-down to the next point, or grants the points that are due.
    void Tick(int queued);
    void ShowCountDown(bool shown);
    // The next point is due `seconds` from now.
    void DueIn(int seconds);
    // Grants the points due when the due time has passed by `-s` seconds, as one tick does.
    void GrantDue(int queued, double s);
    engine::RoutineHandle mClock;
    // The saved queue and due time as the clock reads them every second.
    KeptValue<int> mQueued{PlayerDataKey::spiritcount, 0};
    KeptValue<std::string> mDueText{PlayerDataKey::overtime, "0"};
};

// The home screen's head bar: coins and stamina.
class HomeHeadView : public UIChildViewBase {
public:
    HomeHeadView();
    ~HomeHeadView() override;
    void Awake() override;
    void ElementInit() override;

    std::unique_ptr<MoneyView> mMoneyView;
    std::unique_ptr<SpiritView> mSpiritView;
};

} // namespace game
