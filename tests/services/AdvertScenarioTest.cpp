/*
 * Boots the whole game headless and follows a rewarded video from the game's advert facade to a
 * listening screen. SDKManager remembers the placement asked for, the SDK shows the overlay, and
 * its close after the countdown sends that placement through the event dispatcher once.
 */
#include "support/StartSceneFixture.h"

#include "game/frame/EventSystem.h"
#include "game/frame/Module.h"
#include "game/frame/Singleton.h"
#include "game/services/SDKManager.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/SdkMode.h"

#include <gtest/gtest.h>

#include <memory>

using game::AdsScenes;
using game::SDKManager;

namespace {

// A screen's point of view: it hears CC_RewardVideo_Close through the event dispatcher.
class RewardScreen : public game::EventObserver {
public:
    void HandleEvent(const game::EventObject& e) override {
        // Payload gives null for an event of another type, so other events are passed over.
        if (const AdsScenes* placement = e.Payload<game::LocalMessageType::CC_RewardVideo_Close>()) {
            closes.push_back(*placement);
        }
    }
    std::vector<AdsScenes> closes;
};

// The whole game booted headless in one advert mode.
class AdvertScenario : public ::testing::Test, public testing_support::StartSceneFixture {
protected:
    void boot(sdk::SdkMode mode) {
        // Set before the boot, so the start scene brings the SDK layer up in this mode.
        sdk::SetSdkMode(mode);
        StartSceneFixture::boot();
        game::Singleton<game::EventSystem>::GetSingleton().SubscribeEvent(
            game::LocalMessageType::CC_RewardVideo_Close, &screen);
        runtime->step();
    }
    ~AdvertScenario() override {
        // The dispatcher was given the address of `screen`, so the game quits here, while that
        // member still exists. The mode goes back to simulated afterwards for the tests that
        // follow.
        quit();
        sdk::SetSdkMode(sdk::SdkMode::Simulated);
    }

    RewardScreen screen;
};

} // namespace

TEST_F(AdvertScenario, ARewardedVideoWatchedToTheEndPaysItsPlacementOnce) {
    boot(sdk::SdkMode::Simulated);
    ASSERT_NE(SDKManager::self, nullptr) << "the start scene starts the advert facade";
    // Stops at the first ready frame, and gives up after 300.
    for (int i = 0; i < 300 && !SDKManager::IsRewardedVideoReady(); ++i) {
        runtime->step();
    }
    ASSERT_TRUE(SDKManager::IsRewardedVideoReady()) << "an advert loads a moment after start-up";

    SDKManager::ShowRewardedVideoAd(AdsScenes::DouableResult);
    sdk::AdOverlay* overlay = sdk::MarrowAdsManager::Instance().CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    runtime->stepSeconds(5.5f);
    EXPECT_TRUE(screen.closes.empty()) << "nothing is paid while the advert plays";
    testing_support::tapButton(*runtime, overlay->closeButton());
    // Leaves a second for a duplicate close to arrive, which would make the list longer than one.
    runtime->stepSeconds(1.0f);

    EXPECT_EQ(screen.closes, std::vector<AdsScenes>{AdsScenes::DouableResult});
    // The remembered placement is cleared once its close has been sent.
    EXPECT_EQ(SDKManager::mAdsScenes, AdsScenes::None);
}

TEST_F(AdvertScenario, WithAdvertsSwitchedOffNoVideoIsEverReady) {
    boot(sdk::SdkMode::None);
    runtime->stepSeconds(5.0f);
    EXPECT_FALSE(SDKManager::IsRewardedVideoReady());
    EXPECT_FALSE(SDKManager::IsInterstitialReady());
}
