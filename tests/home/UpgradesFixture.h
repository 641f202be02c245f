/*
 * Gives the home-page tests short names for the upgrades, weapons and shop views, and the steps
 * they share: giving coins, changing page, running the clock, reading alerts and reports. The view
 * accessors follow pointers down from home() and dereference them at once, so the home screen must
 * be built before they are used.
 */
#pragma once

#include "HomeFixture.h"
#include "support/ReportLines.h"

#include "game/data/PlayerModel.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/NotificationCenter.h"
#include "game/screens/home/BulletproofView.h"
#include "game/screens/home/GunView.h"
#include "game/screens/home/PowerItem.h"
#include "game/screens/home/PowerUpBtn.h"
#include "game/screens/home/PowerView.h"
#include "game/screens/home/ShopView.h"
#include "game/screens/home/TabBarView.h"
#include "game/screens/home/WeaponView.h"
#include "sdk/ReportLog.h"

#include <algorithm>
#include <string>
#include <vector>

// The home screen of a fresh game, with the upgrades page and the weapons page at hand.
class UpgradesFixture : public HomeFixture {
protected:
    using HomeFixture::HomeFixture;

    static game::PlayerModel& model() { return *game::PlayerModel::self; }
    game::PowerView& power() { return *home().mCenterView->mPowerView; }
    game::PowerUpBtn& powerBtn() { return *power().mPowerUpBtn; }
    // Tiles count from zero; i must be a valid index into the page's list.
    game::PowerItemBase& tile(int i) { return *power().list[static_cast<size_t>(i)]; }
    game::WeaponView& weapons() { return *home().mCenterView->mWeaponView; }
    game::GunView& gun() { return *weapons().gunView; }
    game::BulletproofView& armour() { return *weapons().bulletproofView; }
    game::ShopView& shop() { return *home().mCenterView->mShopView; }

    static void giveCoins(int n) { model().AddMoney(n, 0, game::MoneyEnum::Debug); }
    // The tab of `page` pressed, and its slide waited out.
    void showPage(int page) {
        // Page 0 is the upgrades page and page 1 the weapons page.
        tap(*home().mTabBarView->list[static_cast<size_t>(page)]);
        runtime->stepSeconds(0.3f);
    }
    double now() { return runtime->scene().time().time(); }
    // Steps frames until the game's clock reaches `t` seconds.
    void stepUntil(double t) {
        // The small slack absorbs rounding in the summed frame times: with t at 1.0, a clock at
        // 0.9999999 counts as arrived and no extra frame runs.
        while (now() + 1e-6 < t) {
            runtime->step();
        }
    }
    std::string alertText() {
        auto* alert = views().GetViewModule<game::AlertViewModule>(game::ViewNames::AlertViewModule);
        // Text counts only while the alert is open, so what an earlier alert left behind reads as
        // an empty string.
        return alert && alert->mLevelText && views().IsOpened(game::ViewNames::AlertViewModule)
                   ? alert->mLevelText->text()
                   : std::string();
    }

    // The analytics events (the reports of a table: reports()).
    int analytics(const std::string& name, const std::string& label) const {
        // Counts labels equal to the whole of label, not ones that merely contain it.
        const std::vector<std::string> labels = testing_support::analyticsLabels(dataDir.path(), name);
        return static_cast<int>(std::count(labels.begin(), labels.end(), label));
    }
    std::vector<int> userLevels() const { return testing_support::userLevels(dataDir.path()); }
};
