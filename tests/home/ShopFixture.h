#pragma once

#include "HomeFixture.h"
#include "support/ReportLines.h"

#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/DateTimeTool.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/UIManager.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/home/TabBarView.h"
#include "game/screens/home/WeekView.h"
#include "game/services/SDKManager.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/MarrowPurchaseUtils.h"

#include <string>
#include <vector>

// The home screen of HomeFixture with the coin shop's parts and a person's ways of using them.
class ShopFixture : public HomeFixture {
protected:
    using HomeFixture::HomeFixture;

    game::ShopView& shop() { return *home().mCenterView->mShopView; }
    game::WeekView& week() { return *shop().mWeekView; }
    std::string freeText() { return shop().mText->text(); }
    std::string amountText() { return shop().m300Text->text(); }
    int money() { return game::PlayerModel::self->money; }
    int stored(game::PlayerDataKey key, int fallback) {
        return game::PlayerDataModule::GetInt(key, fallback);
    }

    // The shop's tab pressed, and the slide let finish.
    void visitShop() {
        tap(*home().mTabBarView->list[3]);
        runtime->stepSeconds(0.3f);
    }
    void leaveShop() {
        tap(*home().mTabBarView->list[2]);
        runtime->stepSeconds(0.3f);
    }
    // A finger pulls the shop's list up (positive) or down by `dy` pixels and lets it settle.
    void scrollList(float dy) {
        engine::Input& in = runtime->input();
        const engine::Vec2 from{360, dy > 0 ? 300.0f : 1000.0f};
        in.injectPointerDown(from);
        runtime->step();
        for (int i = 1; i <= 10; ++i) {
            in.injectPointerMove({from.x, from.y + dy * static_cast<float>(i) / 10.0f});
            runtime->step();
        }
        in.injectPointerUp({from.x, from.y + dy});
        runtime->stepSeconds(1.5f);
    }
    // Steps until a rewarded advert is ready: one loads a moment after start-up and after each showing.
    void waitForAdvert() {
        for (int i = 0; i < 600 && !game::SDKManager::IsRewardedVideoReady(); ++i) {
            runtime->step();
        }
        ASSERT_TRUE(game::SDKManager::IsRewardedVideoReady());
    }
    // Presses the free-coins button and watches the advert to its end (or closes it at once).
    void watchFreeAdvert(bool toTheEnd = true) {
        tap(*shop().mBuyButton);
        closeAdvert(toTheEnd);
    }
    void closeAdvert(bool toTheEnd = true) {
        sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
        ASSERT_NE(ad, nullptr) << "an advert is showing";
        if (toTheEnd) {
            runtime->stepSeconds(sdk::AdOverlay::kCountdownSeconds + 0.2f);
        }
        testing_support::tapButton(*runtime, ad->closeButton());
    }
    // Answers the sandbox store's question and lets its answer arrive.
    void answerStore(bool confirm) {
        sdk::SandboxStoreDialog* dialog = sdk::MarrowPurchaseUtils::Instance().CurrentDialog();
        ASSERT_NE(dialog, nullptr) << "the store asks";
        testing_support::tapButton(*runtime, confirm ? dialog->confirmButton() : dialog->cancelButton());
        runtime->stepFrames(3);
    }
    std::string alertText() {
        auto* alert = views().GetViewModule<game::AlertViewModule>(game::ViewNames::AlertViewModule);
        return views().IsOpened(game::ViewNames::AlertViewModule) && alert->mLevelText
                   ? alert->mLevelText->text()
                   : std::string();
    }
    // The report texts of a table without their time field.
    std::vector<std::string> reports(const std::string& table) {
        return testing_support::reportsWithoutTime(dataDir.path(), table);
    }
    std::vector<std::string> shopLabels() {
        return testing_support::analyticsLabels(dataDir.path(), "Add_coin_ads");
    }
    // Stores today's date as the last day check, so the next start is not a new day.
    static void sameDayAsLastStart() {
        game::PlayerDataModule::SetString(game::PlayerDataKey::DateTimeNow,
                                          game::DateTimeTool::NowTime().TicksText());
    }
};
