#pragma once

#include "support/StartSceneFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/battle/GameManger.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewNames.h"
#include "game/player/Player.h"
#include "game/screens/battle/GameHeadView.h"
#include "sdk/SdkMode.h"

#include <gtest/gtest.h>

#include <vector>

using game::LocalMessageType;
using game::ViewNames;

// The whole start scene with a bare player, past its first frame; the level
// number is the test's to choose.
class BattleHudTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    explicit BattleHudTest(sdk::SdkMode mode = sdk::SdkMode::None) {
        sdk::SetSdkMode(mode);
        boot();
        // A bare player of our own: the scene's player stays inactive until a real battle starts.
        player = runtime->scene().createObject("Player")->addComponent<game::Player>();
        game::battleHooks().currentLevel = [this] { return level; };
        game::battleHooks().currentGroup = [] { return 1; };
        start.hub->AddObserver<LocalMessageType::CC_SHOW_HEALTH>(
            this, [this](bool show) { healthShown.push_back(show); });
        runtime->step();
        // In a battle the home screen, which start-up opens, is closed.
        game::UIManager::CloseView(ViewNames::HomeViewModel);
    }
    // The SDK mode is the command line's, chosen for the whole process: the others' is the default.
    ~BattleHudTest() override {
        quit();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }

    void finishAdvert(game::AdsScenes scenes) {
        game::Singleton<game::EventSystem>::GetSingleton()
            .DispatchEvent<LocalMessageType::CC_RewardVideo_Close>(scenes);
    }
    // Opens the battle's two screens the way a level start does.
    game::GameHeadView* openBattleBar() {
        game::UIManager::OpenView(ViewNames::GameHeadView, true);
        game::UIManager::OpenView(ViewNames::PlayerSkillViewModule, false);
        return view<game::GameHeadView>(ViewNames::GameHeadView);
    }

    game::Player* player = nullptr;
    int level = 1;
    std::vector<bool> healthShown;
};
