#pragma once

#include "game/data/UpgradePrices.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/UIChildViewBase.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

// One upgrade card of the weapons page: a level, the stat it gives with the gain of the next level,
// the price, and an upgrade button that stays locked until the player has come far enough in the
// chapters. The gun card and the armour card share it.
class WeaponCard : public UIChildViewBase {
public:
    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;

    virtual void RefreshUI() = 0;
    // The upgrade button's press (it only reaches here while the button is clickable).
    virtual void OnUpgrade() = 0;

    // The next level waits for a chapter to be completed.
    bool Locked() const { return mLocked; }
    // There is no next level: the price table ends here.
    bool AtMax() const { return mAtMax; }

    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* messageText = nullptr;
    engine::GameObject* useBtn = nullptr;
    engine::GameObject* buyBtn = nullptr;
    engine::Text* level = nullptr;
    engine::Text* atkText = nullptr;
    engine::Text* moneyText = nullptr;
    engine::Button* upgradeBtn = nullptr;
    engine::Text* errorMessage = nullptr;
    int costMoney = 0;
    int currentLv = 0;
    int addPower = 0;

protected:
    // The card's title; the message line stays empty.
    void ShowName(std::string_view name);
    // The level line, the price of the next level and its lock (or "Max" past the table's end).
    void ShowLevel(int lv, const std::optional<UpgradePrices::LevelPrice>& next);
    // "ATK : 58(+4)" with the gain in green; the brackets are left out when there is no next level.
    void ShowStat(std::string_view label, int value);
    // The player has the coins for the next level; otherwise the coin shop opens from `source`.
    bool CanPay(AdsScenes source) const;

private:
    void SetUpgradeClickable(bool clickable);
    engine::GameObject* mCoinIcon = nullptr;
    bool mLocked = false;
    bool mAtMax = false;
};

// The stat line of a card: "ATK : 58(<color=#11870D>+4</color>)", or without the bracket when no
// next level exists.
std::string WeaponStatText(std::string_view label, int value, std::optional<int> gain);
// The lock text of a next level needing `minLevel` levels: the chapter to complete.
std::string WeaponLockText(int minLevel);

} // namespace game
