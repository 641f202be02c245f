#pragma once

#include "support/ReportLines.h"
#include "support/TapButton.h"
#include "support/TestRuntime.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/app/SceneSetup.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/EventSystem.h"
#include "game/frame/GameApp.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/results/ResultViewModule.h"
#include "game/screens/results/SituResultDataModel.h"
#include "game/screens/results/SituResultView.h"
#include "game/services/SDKManager.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/ReportLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace results_testing {

using game::LocalMessageType;
using game::ViewNames;

// The game booted headless on a fresh store with its battle scene idle, a bare player standing in
// for the battle's, the home screen closed as in a battle, and the adverts loaded.
class ResultsTest : public ::testing::Test {
protected:
    ResultsTest() {
        runtime->device().setClock(
            std::make_unique<engine::FixedClock>(engine::makeTime(2026, 12, 23, 10, 0)));
        start = game::BuildStartScene(*runtime);
        manager = start.battle.flow.get();
        level = start.battle.level.get();
        // A bare player: the screens read its coins and call its death and revival, and it needs no level.
        player = runtime->scene().createObject("Player")->addComponent<game::Player>();
        for (LocalMessageType id : {LocalMessageType::CC_UNLOCK_LEVEL, LocalMessageType::CC_NEWUSERTIPS,
                                    LocalMessageType::CC_SHOW_HEALTH, LocalMessageType::CC_End_Game}) {
            start.hub->AddObserver(this, id, [this](game::NotificationMessage m) { posted.push_back(m); });
        }
        // The rating prompt belongs to the first results only; most tests are past it.
        game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, 1);
        runtime->step();
        game::UIManager::CloseView(ViewNames::HomeViewModel); // a battle is under way
        runtime->stepSeconds(1.2f);                           // the adverts load
    }
    ~ResultsTest() override {
        runtime.reset();
        game::battleHooks() = {};
        game::GameApp::ReleaseAll();
    }

    game::ViewModuleManager& views() { return game::Singleton<game::ViewModuleManager>::GetSingleton(); }
    game::ResultViewModule& results() {
        return *views().GetViewModule<game::ResultViewModule>(ViewNames::ResultViewModule);
    }
    game::SituResultView& offer() {
        return *views().GetViewModule<game::SituResultView>(ViewNames::SituResultView);
    }
    bool opened(std::string_view view) { return views().IsOpened(view); }

    void tap(engine::Button* b) { testing_support::tapButton(*runtime, b); }
    void dispatch(LocalMessageType id, std::any payload = {}) {
        game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent(
            game::EventObject(id, std::move(payload)));
    }
    // Plays the advert on screen to its end (or closes it early) and lets its close arrive.
    void finishAdvert(bool watched) {
        sdk::AdOverlay* ad = sdk::MarrowAdsManager::Instance().CurrentOverlay();
        ASSERT_NE(ad, nullptr) << "an advert should be on screen";
        if (watched) {
            runtime->stepSeconds(5.2f);
        }
        ad->Close();
        runtime->step();
    }
    // Steps real time until `done` holds, at most `seconds`.
    template <typename F> bool stepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            runtime->step();
        }
        return done();
    }
    int count(LocalMessageType id) const {
        int n = 0;
        for (const auto& m : posted) {
            n += m.Is(id) ? 1 : 0;
        }
        return n;
    }
    // The data of every report sent to `table`, without its time field.
    std::vector<std::string> reports(const std::string& table) const {
        return testing_support::reportsWithoutTime(dataDir.path(), table);
    }
    int storedMaxLevel() {
        return game::PlayerDataModule::GetInt(game::PlayerDataKey::player_max_level_11_18_1, 1);
    }

    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
    game::StartScene start;
    game::GameManger* manager = nullptr;
    game::LevelDesigner* level = nullptr;
    game::Player* player = nullptr;
    std::vector<game::NotificationMessage> posted;
};

// A real battle of the start scene: the level loads behind the fade and the battle's own player
// fights; only its deaths and the chapter's end are called in, the screens are pressed by touch.
class ResultsScenario : public ::testing::Test {
protected:
    ResultsScenario() {
        runtime->device().setClock(
            std::make_unique<engine::FixedClock>(engine::makeTime(2026, 12, 23, 10, 0)));
        start = game::BuildStartScene(*runtime);
        game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, 1);
        runtime->stepSeconds(1.2f);
    }
    ~ResultsScenario() override {
        runtime.reset();
        game::battleHooks() = {};
        game::GameApp::ReleaseAll();
    }
    game::ViewModuleManager& views() { return game::Singleton<game::ViewModuleManager>::GetSingleton(); }
    bool opened(std::string_view v) { return views().IsOpened(v); }
    template <typename T> T& view(std::string_view name) { return *views().GetViewModule<T>(name); }
    void tap(engine::Button* b) { testing_support::tapButton(*runtime, b); }
    template <typename F> bool stepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            runtime->step();
        }
        return done();
    }
    // Enters the battle at `levelID` and waits until the player is in it.
    void enter(int levelID) {
        ASSERT_TRUE(game::StartBattle(levelID));
        ASSERT_TRUE(stepUntil(
            [this] { return !opened(ViewNames::HomeViewModel) && start.battle.flow->isStartGame; }, 3.0f));
        player = start.battle.player.get();
        ASSERT_NE(player, nullptr);
        player->Bug = true; // the robots' bullets do not decide this battle
    }

    testing_support::TempDir dataDir;
    std::unique_ptr<engine::Runtime> runtime =
        std::make_unique<engine::Runtime>(testing_support::testOptions(dataDir.path()));
    game::StartScene start;
    game::Player* player = nullptr;
};

} // namespace results_testing
