#pragma once

#include "support/StartSceneFixture.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/EventSystem.h"
#include "game/frame/NoticeViews.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/screens/home/HomeViewModel.h"
#include "game/screens/results/ResultViewModule.h"
#include "game/screens/results/SituResultDataModel.h"
#include "game/screens/results/SituResultView.h"
#include "game/services/SDKManager.h"
#include "sdk/MarrowAdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace results_testing {

using game::LocalMessageType;
using game::ViewNames;

// The game booted headless on a fresh store with its battle scene idle, a bare player standing in
// for the battle's, the home screen closed as in a battle, and the adverts loaded.
class ResultsTest : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    ResultsTest() {
        boot(engine::makeTime(2026, 12, 23, 10, 0));
        manager = start.battle.flow.get();
        level = start.battle.level.get();
        // A bare player: the screens read its coins and call its death and revival, and it needs no level.
        player = runtime->scene().createObject("Player")->addComponent<game::Player>();
        record<LocalMessageType::CC_UNLOCK_LEVEL>();
        record<LocalMessageType::CC_NEWUSERTIPS>();
        start.hub->AddObserver<LocalMessageType::CC_SHOW_HEALTH>(this, [this](bool show) {
            posted.push_back({LocalMessageType::CC_SHOW_HEALTH, show});
        });
        record<LocalMessageType::CC_End_Game>();
        // The rating prompt belongs to the first results only; most tests are past it.
        game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, 1);
        runtime->step();
        game::UIManager::CloseView(ViewNames::HomeViewModel); // a battle is under way
        runtime->stepSeconds(1.2f);                           // the adverts load
    }

    ~ResultsTest() override { quit(); }

    game::ResultViewModule& results() { return *view<game::ResultViewModule>(ViewNames::ResultViewModule); }
    game::SituResultView& offer() { return *view<game::SituResultView>(ViewNames::SituResultView); }

    template <LocalMessageType Id, typename... Payload> void dispatch(const Payload&... payload) {
        game::Singleton<game::EventSystem>::GetSingleton().DispatchEvent<Id>(payload...);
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
    int count(LocalMessageType id) const {
        int n = 0;
        for (const auto& m : posted) {
            n += m.Is(id) ? 1 : 0;
        }
        return n;
    }
    int storedMaxLevel() {
        return game::PlayerDataModule::GetInt(game::PlayerDataKey::player_max_level_11_18_1, 1);
    }

    game::GameManger* manager = nullptr;
    game::LevelDesigner* level = nullptr;
    game::Player* player = nullptr;
    // A message the results posted on the hub; `show` is the payload of CC_SHOW_HEALTH.
    struct Posted {
        LocalMessageType id;
        bool show = false;
        bool Is(LocalMessageType type) const { return id == type; }
    };
    template <LocalMessageType Id> void record() {
        start.hub->AddObserver<Id>(this, [this] { posted.push_back({Id}); });
    }
    std::vector<Posted> posted;
};

// A real battle of the start scene: the level loads behind the fade and the battle's own player
// fights; only its deaths and the chapter's end are called in, the screens are pressed by touch.
class ResultsScenario : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    ResultsScenario() {
        boot(engine::makeTime(2026, 12, 23, 10, 0));
        game::PlayerDataModule::SetInt(game::PlayerDataKey::firstLevelone, 1);
        runtime->stepSeconds(1.2f);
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

    game::Player* player = nullptr;
};

} // namespace results_testing
