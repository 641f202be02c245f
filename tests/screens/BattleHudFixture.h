/*
 * Boots the start scene in a test runtime for gtest cases about the battle screens, without
 * starting a real battle. The constructor sets the SDK mode, builds the scene, points the global
 * battle hooks at the fixture and runs one frame; the destructor resets that global state for the
 * next test. In between, the helpers reach views and events through the game's singletons.
 */
#pragma once

#include "support/ReportLines.h"
#include "support/TapButton.h"
#include "support/TestRuntime.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/app/SceneSetup.h"
#include "game/battle/GameManger.h"
#include "game/frame/AdsScenes.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/EventSystem.h"
#include "game/frame/GameApp.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/player/Player.h"
#include "game/screens/battle/GameHeadView.h"
#include "sdk/ReportLog.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using game::LocalMessageType;
using game::ViewNames;

// The whole start scene with a bare player, past its first frame; the level
// number is the test's to choose.
class BattleHudTest : public ::testing::Test {
protected:
    explicit BattleHudTest(sdk::SdkMode mode = sdk::SdkMode::None) {
        sdk::SetSdkMode(mode);
        sdk::SdkSettings::Reload();
        start = game::BuildStartScene(*runtime);
        // A bare player of our own: the scene's player stays inactive until a real battle starts.
        player = runtime->scene().createObject("Player")->addComponent<game::Player>();
        // Reads the member on each call, so a test can change `level` after construction and later
        // queries see it; the group stays 1.
        game::battleHooks().currentLevel = [this] { return level; };
        game::battleHooks().currentGroup = [] { return 1; };
        // Subscribed before the first step, so messages sent during that frame are recorded too.
        // The cast throws if the payload is not exactly a bool.
        start.hub->AddObserver(this, LocalMessageType::CC_SHOW_HEALTH, [this](game::NotificationMessage m) {
            healthShown.push_back(std::any_cast<bool>(m.obj));
        });
        runtime->step();
        // In a battle the home screen, which start-up opens, is closed.
        game::UIManager::CloseView(ViewNames::HomeViewModel);
    }
    ~BattleHudTest() override {
        // The hooks capture `this`, so they are emptied before the fixture goes. Members outlive
        // this body, so the runtime still exists during the release.
        game::battleHooks() = {};
        game::GameApp::ReleaseAll();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }

    game::ViewModuleManager& views() { return game::Singleton<game::ViewModuleManager>::GetSingleton(); }
    template <typename T> T* view(std::string_view name) { return views().GetViewModule<T>(name); }
    bool opened(std::string_view name) { return views().IsOpened(name); }
    void tap(engine::Button* b) { testing_support::tapButton(*runtime, b); }
    // Dispatches the close event directly, with `scenes` as its payload, so no advert has to play.
    void finishAdvert(game::AdsScenes scenes) {
        game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent(
            game::EventObject(LocalMessageType::CC_RewardVideo_Close, scenes));
    }
    std::vector<std::string> reports(const std::string& table) const {
        return testing_support::reportsWithoutTime(dataDir.path(), table);
    }
    // Opens the battle's two screens the way a level start does.
    game::GameHeadView* openBattleBar() {
        game::UIManager::OpenView(ViewNames::GameHeadView, true);
        game::UIManager::OpenView(ViewNames::PlayerSkillViewModule, false);
        return view<game::GameHeadView>(ViewNames::GameHeadView);
    }

    // Must stay declared above `runtime`, whose initialiser uses its path; reverse destruction
    // then ends the runtime before the directory object.
    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
    game::StartScene start;
    game::Player* player = nullptr;
    int level = 1;
    // One entry per health message, in arrival order.
    std::vector<bool> healthShown;
};
