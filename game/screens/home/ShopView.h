#pragma once

#include "game/frame/AdsScenes.h"
#include "game/frame/UIChildViewBase.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class WeekView;

// The coin shop, page 3 of the home screen, in one scrolling list: free coins for a rewarded advert
// (five a day, each paying the next upgrade's free-coin gift plus 50 for every advert paid before),
// the weekly pack's card, and three coin packs bought through the store. Other screens send the player
// here with the placement of the shop's advert (where they came from); when an advert pays, the shop
// takes the player back to the upgrade they wanted if the coins now cover it.
class ShopView : public UIChildViewBase {
public:
    // Free adverts a day, and the store's prices until it has told its own.
    static constexpr int kFreeAdverts = 5;
    static constexpr float kRetrySeconds = 2.0f;
    static constexpr const char* kDefault5000Price = "$0.99";
    static constexpr const char* kDefault50000Price = "$5.99";
    static constexpr const char* kDefault150000Price = "$9.99";
    static constexpr const char* kDefaultWeeklyPrice = "$4.99";

    ShopView();
    ~ShopView() override;

    void Awake() override;
    void ElementInit() override;
    void ReceiveMessage() override;
    void ViewEnter() override;
    void ViewExit() override;

    // Redraws the free-coins part: the button's text and whether it takes presses, and the amount.
    void refreshCount();
    // The free-coins button.
    void OnButtonClick();
    // After a paid advert from `scene`: back to the upgrades page (Power) or the weapons page
    // (GunAdd, Bulletproof) when the coins now cover what the player wanted there.
    static void CheckUIViewBlock(AdsScenes scene);

    engine::RectTransform* rt = nullptr;
    engine::Button* mBuyButton = nullptr;
    engine::Button* m1000Button = nullptr;
    engine::Button* m10000Button = nullptr;
    engine::Button* m20000Button = nullptr;
    engine::Text* m1000Text = nullptr;
    engine::Text* m10000Text = nullptr;
    engine::Text* m20000Text = nullptr;
    engine::Text* m5000Text = nullptr;
    engine::Text* m50000Text = nullptr;
    engine::Text* m150000Text = nullptr;
    engine::Text* mText = nullptr;
    engine::Text* m300Text = nullptr;
    AdsScenes mShopViewSource = AdsScenes::Money;
    std::unique_ptr<WeekView> mWeekView;

private:
    // The retry while no advert is ready: every 2 s of game time until one is.
    void refreshAds();
    engine::Routine retryRoutine();
    void showPreparing();
    void setFreeText(const std::string& text);
    void payOut(AdsScenes scene);
    void buy(const char* productId);
    void showPrices();
    // Stacks the cards that show from the top, one gap apart, and sizes the list to them.
    void layoutList();

    engine::Text* mWeekPrice = nullptr;
    engine::RectTransform* mContent = nullptr;
};

} // namespace game
