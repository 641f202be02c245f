/*
 * Stands up the game's services for a test and lets it look at what they put out. ServicesRun
 * wires the hub, the player model and SDKManager into a runtime over a temporary folder, then
 * subscribes an EventRecorder to the event system. Events land in the recorder as they are
 * dispatched, while reports and analytics are read back from the log in that folder. The SDK mode
 * and the event system are shared by the process, so two runs must not overlap.
 */
#pragma once

#include "support/ReportLines.h"
#include "support/TapButton.h"
#include "support/TestRuntime.h"

#include "game/app/ProcessState.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Module.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/Singleton.h"
#include "game/services/SDKManager.h"
#include "sdk/ReportLog.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace services_testing {

// What reached the screens: the payloads of the advert and purchase events, in order, as the screens'
// modules hear them through the dispatcher.
class EventRecorder : public game::EventObserver {
public:
    using LocalMessageType = game::LocalMessageType;

    // Offers the event to each kept kind; a kind whose payload comes back null adds nothing to its
    // list.
    void HandleEvent(const game::EventObject& e) override {
        keep<LocalMessageType::CC_RewardVideo_Show>(e, shows);
        keep<LocalMessageType::CC_RewardVideo_Close>(e, closes);
        keep<LocalMessageType::CC_BUY_Coin>(e, products);
    }
    // The lists differ in element type, so the choice has to be made at compile time. The
    // reference points into the recorder and shows later events too.
    template <LocalMessageType Id> const std::vector<game::MessagePayload<Id>>& payloads() const {
        if constexpr (Id == LocalMessageType::CC_RewardVideo_Show) {
            return shows;
        } else if constexpr (Id == LocalMessageType::CC_RewardVideo_Close) {
            return closes;
        } else {
            // The condition depends on Id, so it fails only when payloads is used with an id that
            // has no list here.
            static_assert(Id == LocalMessageType::CC_BUY_Coin,
                          "the recorder keeps advert and purchase events");
            return products;
        }
    }

private:
    template <LocalMessageType Id>
    static void keep(const game::EventObject& e, std::vector<game::MessagePayload<Id>>& out) {
        if (const auto* payload = e.Payload<Id>()) {
            out.push_back(*payload);
        }
    }
    std::vector<game::AdsScenes> shows, closes;
    std::vector<std::string> products;
};

// A headless run of the services: the hub, the player model and the advert facade on a scene, a
// temporary data folder, a fixed UTC clock and the SDK layer in the given mode.
class ServicesRun {
public:
    // The clock, the SDK mode and the player store are set before the components are created, so
    // that these start with them in place.
    explicit ServicesRun(sdk::SdkMode mode = sdk::SdkMode::Simulated)
        : runtime(testing_support::testOptions(dir.path())) {
        auto fixed = std::make_unique<engine::FixedClock>(engine::makeTime(2026, 3, 14, 9, 30, 0));
        // Taken before the move: the device owns the clock from the next line on, and this pointer
        // only gives access to it.
        clock = fixed.get();
        runtime.device().setClock(std::move(fixed));
        sdk::SetSdkMode(mode);
        sdk::SdkSettings::Reload();
        game::PlayerDataModule::Configure(game::PlayerStoreSettings::Load(runtime.resources()));
        hub = runtime.scene().createObject("NotificationCenter")->addComponent<game::NotificationCenter>();
        player = runtime.scene().createObject("PlayerModel")->addComponent<game::PlayerModel>();
        sdkManager = runtime.scene().createObject("SDKManager")->addComponent<game::SDKManager>();
        auto& events = game::Singleton<game::EventSystem>::GetSingleton();
        for (auto id : {game::LocalMessageType::CC_RewardVideo_Show,
                        game::LocalMessageType::CC_RewardVideo_Close, game::LocalMessageType::CC_BUY_Coin}) {
            events.SubscribeEvent(id, &recorder);
        }
    }
    // The body runs before the members are destroyed, so the game is released while the runtime
    // and the recorder still exist.
    ~ServicesRun() {
        game::ReleaseGameProcess(&runtime);
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }

    // The field texts sent to one report table, in order.
    std::vector<std::string> reports(const std::string& table) const {
        return testing_support::reportsOf(dir.path(), table);
    }
    std::vector<nlohmann::json> analytics() const {
        return testing_support::reportLogEntries(dir.path(), "analytics");
    }

    void tap(engine::Button* button) { testing_support::tapButton(runtime, button); }

    // Declared before runtime, whose options take its path; members are destroyed in reverse
    // order, so the folder outlives the runtime.
    testing_support::TempDir dir;
    engine::Runtime runtime;
    engine::FixedClock* clock = nullptr;
    game::NotificationCenter* hub = nullptr;
    game::PlayerModel* player = nullptr;
    game::SDKManager* sdkManager = nullptr;
    EventRecorder recorder;
};

} // namespace services_testing
