#pragma once

#include "support/ReportLines.h"
#include "support/TapButton.h"
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/data/PlayerDataModule.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/GameApp.h"
#include "game/frame/Singleton.h"
#include "game/frame/ViewModuleManager.h"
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

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The whole game started on a fresh store with a fixed clock; `highestLevel` is what earlier play
// stored as the highest level reached (0 leaves the key absent). The first frame opens the home screen.
class HomeFixture {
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
    ~HomeFixture() {
        game::battleHooks() = {};
        game::GameApp::ReleaseAll();
    }

    // The game closed and started again on the same saved game, its clock at `now`; the first frame
    // opens the home screen and runs the day check.
    void restart(engine::SystemTime now) {
        game::ReleaseGameProcess();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
        boot(now);
        runtime->step();
    }

    game::ViewModuleManager& views() { return game::Singleton<game::ViewModuleManager>::GetSingleton(); }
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
    void tap(engine::Button& b) { testing_support::tapButton(*runtime, &b); }
    // The "voltarro_ads" reports written so far.
    std::vector<std::string> advertReports() const {
        return testing_support::reportsWithoutTime(dataDir.path(), "voltarro_ads");
    }
    // Watches the advert on screen to its end, or closes it at once, with its close button.
    void watchAdvert(bool toTheEnd) {
        sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
        ASSERT_NE(ad, nullptr) << "no advert is showing";
        if (toTheEnd) {
            runtime->stepSeconds(sdk::AdOverlay::kCountdownSeconds + 0.2f);
        }
        tap(*ad->closeButton());
    }
    // The player closes the game and opens it again `away` later on the same saved data: everything
    // the game kept in the process is released and the scene is built anew, as at a first start.
    void restart(std::chrono::system_clock::duration away = {}) {
        game::ReleaseGameProcess();
        runtime->resetScene();
        clock->advance(away);
        start = game::BuildStartScene(*runtime);
        runtime->step();
    }

    void boot(engine::SystemTime now) {
        auto fixed = std::make_unique<engine::FixedClock>(now);
        clock = fixed.get();
        runtime->device().setClock(std::move(fixed));
        start = game::BuildStartScene(*runtime);
    }

    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
    game::StartScene start;
    engine::FixedClock* clock = nullptr;
};
