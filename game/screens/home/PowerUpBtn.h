#pragma once

#include "engine/core/Math.h"
#include "game/frame/UIChildViewBase.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

// The upgrades page's "Power Up" button: the price of the next upgrade, a purchase when the coins
// cover it and the coin shop when they do not. It wears its normal look while the coins cover the
// price and its second, greyed look while they do not, so a player sees at a glance whether a press
// will buy. Also carries the red dot of an affordable upgrade and the first-time pointing hand.
class PowerUpBtn : public UIChildViewBase {
public:
    struct Look {
        std::string sprite;
        engine::Color color{1, 1, 1, 1};
    };

    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;

    // Reads the price of the next upgrade and whether the coins cover it, and shows both.
    void RefreshUI();
    // What a press does.
    void OnClick();
    // Off while a purchase plays out on the page; on again afterwards.
    void SetClickable(bool clickable);
    // The ladder has no next upgrade (a table without the row): the button shows "Max" and is off.
    bool AtEnd() const { return mAtEnd; }

    engine::Image* bg = nullptr;
    engine::Text* up = nullptr;
    engine::Image* coin = nullptr;
    engine::Text* gold = nullptr;
    engine::Button* btn = nullptr;
    bool state = false;
    engine::Color upColor1{0.6f, 0.34f, 0.08f, 1};
    engine::Color gold1{0.96f, 0.96f, 0.96f, 1};
    Look bg1, coin1;
    engine::Color upColor2{0.96f, 0.96f, 0.96f, 1};
    engine::Color gold2{0.43f, 0.43f, 0.43f, 1};
    Look bg2{"rounded", engine::Color::fromHex(0x344054)};
    Look coin2{"glyph:coin", engine::Color::fromHex(0xA6A6A6)};
    int currentMoney = 0;
    engine::GameObject* redPoint = nullptr;
    std::function<void(int)> action;
    engine::GameObject* userTips = nullptr;

private:
    void ShowLook(bool normal);
    void ApplyClickable();
    bool mAtEnd = false;
    bool mClickable = true;
};

} // namespace game
