#pragma once

#include <string_view>

namespace game {

// What the battle asks of the screens and data modules that show or decide around it. Each of
// those implements the interface on its own module; the battle finds it by the module's name.

// The coin counter of the battle screen.
class IMoneyDisplay {
public:
    virtual ~IMoneyDisplay() = default;
    // A new battle: nothing collected yet.
    virtual void InitMoney() = 0;
    virtual void SetMoney(int amount) = 0;
};

// The larger heal offered for an advert between levels.
class IHealOffer {
public:
    virtual ~IHealOffer() = default;
    // hp: the normal heal; level: the level's place in its chapter; beishu: the multiplier offered.
    virtual void InitData(int hp, int level, int beishu) = 0;
};

// The revive screen's rule: may this battle still offer a revival?
class IReviveRules {
public:
    virtual ~IReviveRules() = default;
    virtual bool AllowsRevive() const = 0;
};

// The results screen that ends a battle, won or lost.
class IResultScreen {
public:
    virtual ~IResultScreen() = default;
    virtual void InitUI(bool isComplete, bool finshlittlelevel) = 0;
};

// The revive offer is there when its screen is registered and its rules still allow a revival.
bool ReviveAllowed();
// Opens the results screen on the main root and fills it for the battle that just ended.
void ShowResults(bool isComplete, bool finshlittlelevel);
// Whether the screen of that name is part of this build (an offer that is not never opens).
bool ScreenAvailable(std::string_view name);
IMoneyDisplay* MoneyDisplay();
IHealOffer* HealOffer();

} // namespace game
