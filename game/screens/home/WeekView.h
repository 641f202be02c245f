#pragma once

#include "game/frame/UIChildViewBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

struct WeekData;

// One gift of the weekly pack's card, with its claim button.
class WeekItem : public UIChildViewBase {
public:
    void Awake() override;
    void ElementInit() override;

    // "Get", clickable once the pack is bought; "Claimed" for good once taken.
    void Refresh(const WeekData& mdata);
    // Claims the gift: stores it, gives it, says so, and tells the card.
    void BtnClick();

    engine::Button* buyBtn = nullptr;
    int index = 0;
    engine::Text* text = nullptr;

private:
    engine::Text* amount = nullptr; // what the gift brings
};

// The weekly pack's card on the coin shop: buys the pack once through the store, then hosts its three
// gifts; it disappears for good after the third claim.
class WeekView : public UIChildViewBase {
public:
    WeekView();
    ~WeekView() override;

    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;

    void Refresh();
    // The card's buy button: the waiting screen, then the store's checkout.
    void Buy();

    engine::Button* buyBtn = nullptr;
    std::vector<std::unique_ptr<WeekItem>> itemList;
    // Told after every redraw (the shop stacks its cards again when this one comes or goes).
    std::function<void()> onRefreshed;

private:
    engine::Text* mPrice = nullptr;
    engine::GameObject* mOwned = nullptr;
};

} // namespace game
