#pragma once

#include "support/StartSceneFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/data/PlayerDataModule.h"
#include "game/frame/ViewNames.h"
#include "game/screens/home/BattleCenterView.h"
#include "game/screens/home/BattleItem.h"
#include "game/screens/home/BattleView.h"
#include "game/screens/home/CenterView.h"
#include "game/screens/home/HomeHeadView.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/home/TabBarView.h"
#include "sdk/AdOverlay.h"
#include "sdk/MarrowAdsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The whole game started on a fresh store with a fixed clock; `highestLevel` is what earlier play
// stored as the highest level reached (0 leaves the key absent). The first frame opens the home screen.
class HomeFixture : public testing_support::StartSceneFixture {
protected:
    // `beforeStart` runs on the store once it can be written, before the home screen opens.
    explicit HomeFixture(int highestLevel = 0, const std::function<void()>& beforeStart = {}) {
        boot(engine::makeTime(2026, 12, 23, 10, 0));
        if (highestLevel > 0) {
            game::PlayerDataModule::SetInt(game::PlayerDataKey::player_max_level_11_18_1, highestLevel);
        }
        if (beforeStart) {
            beforeStart();
        }
        runtime->step();
    }

    game::HomeViewModel& home() {
        return *views().GetViewModule<game::HomeViewModel>(game::ViewNames::HomeViewModel);
    }
    game::BattleView& battle() { return *home().mCenterView->mBattleView; }
    game::BattleCenterView& carousel() { return *battle().mBattleCenterView; }

    static engine::Vec2 centreOf(engine::GameObject& g) {
        engine::Vec3 c[4];
        g.getComponent<engine::RectTransform>()->worldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // A finger put down at `from`, moved `dx` pixels sideways in small steps, and lifted there.
    void drag(engine::Vec2 from, float dx) {
        engine::Input& in = runtime->input();
        in.injectPointerDown(from);
        runtime->step();
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            in.injectPointerMove({from.x + dx * static_cast<float>(i) / steps, from.y});
            runtime->step();
        }
        in.injectPointerUp({from.x + dx, from.y});
        runtime->step();
        runtime->stepSeconds(0.4f); // the snap
    }
    // The "voltarro_ads" reports written so far.
    std::vector<std::string> advertReports() const { return reports("voltarro_ads"); }
    // Watches the advert on screen to its end, or closes it at once, with its close button.
    void watchAdvert(bool toTheEnd) {
        sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
        ASSERT_NE(ad, nullptr) << "no advert is showing";
        if (toTheEnd) {
            runtime->stepSeconds(sdk::AdOverlay::kCountdownSeconds + 0.2f);
        }
        tap(*ad->closeButton());
    }
};
