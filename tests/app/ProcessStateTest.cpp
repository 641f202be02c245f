/*
 * Runs the game several times within one test process and checks that a start is not affected by
 * the run before it. One test plays level 1 twice through RunGame and compares exit code, summary,
 * reports and save. The others drive a Runtime themselves: one turns process-wide state into named
 * texts after a first frame and compares a clean start with one that follows a messy run, the
 * other inspects that state directly after a quit. What the runs share lives in static members,
 * singletons and SDK facades, so ReleaseGameProcess has to come last in each run, and a snapshot
 * has to be taken before it.
 */
#include "support/RunSummary.h"
#include "support/SaveFile.h"
#include "support/TempDir.h"
#include "support/TestRuntime.h"

#include "engine/resources/Resources.h"
#include "game/app/GameRun.h"
#include "game/app/ProcessState.h"
#include "game/app/SceneSetup.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Nativeutil.h"
#include "game/autopilot/BattlePilot.h"
#include "game/battle/BattleRig.h"
#include "game/battle/GameManger.h"
#include "game/bullets/BloodText.h"
#include "game/bullets/BulletController.h"
#include "game/bullets/BulletPoolManager.h"
#include "game/bullets/DamageReceiver.h"
#include "game/data/MoneyEnum.h"
#include "game/data/PlayerModel.h"
#include "game/frame/BattleHooks.h"
#include "game/frame/CoroutineManager.h"
#include "game/frame/DataModuleManager.h"
#include "game/frame/EventSystem.h"
#include "game/frame/GameApp.h"
#include "game/frame/GameObjType.h"
#include "game/frame/NotificationCenter.h"
#include "game/frame/PoolManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Singleton.h"
#include "game/frame/UIManager.h"
#include "game/frame/ViewModuleManager.h"
#include "game/frame/ViewNames.h"
#include "game/level/BattleSeams.h"
#include "game/level/CameraController.h"
#include "game/level/LevelDesigner.h"
#include "game/player/Player.h"
#include "game/player/RobotTarget.h"
#include "game/robots/AIManager.h"
#include "game/services/PurchaseManager.h"
#include "game/services/SDKManager.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/MarrowNativeUtil.h"
#include "sdk/MarrowPurchaseUtils.h"
#include "sdk/MarrowUtils.h"
#include "sdk/QnlAnalyticsManager.h"
#include "sdk/SdkIntegrateManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace game;

namespace {

// One headless battle of level 1 through the game's command-line entry, from start to quit, on a
// fresh data folder with a fixed seed and clock.
struct PlayedRun {
    // Stays -1 until RunGame returns; the test accepts only 0.
    int code = -1;
    nlohmann::json summary;
    // The whole text of the report log, compared character by character, so a report that moves in
    // time or order counts as a difference.
    std::string reports;
    // Key to entry as it is stored, not the value read from it, so the enciphered text has to
    // match as well.
    std::map<std::string, std::string> saved;
};

// Everything worth comparing is copied into the result before the function returns, because the
// data folder belongs to this call alone.
PlayedRun playLevelOne() {
    testing_support::TempDir dir;
    GameOptions o;
    o.headless = true;
    o.autoplay = true;
    o.level = 1;
    o.seed = 20261224;
    // The clock is fixed along with the seed, since the reports are compared together with their
    // times.
    o.startTime = "2026-12-24T08:00";
    o.dataDir = dir.path().string();
    o.summaryFile = (dir.path() / "summary.json").string();
    PlayedRun r;
    // The run's printed text is captured and dropped to keep it out of the test log. GoogleTest
    // allows one stdout capture at a time, so the matching Get call has to be made before the next
    // run starts another.
    testing::internal::CaptureStdout();
    r.code = RunGame(o);
    testing::internal::GetCapturedStdout();
    // Parsing is told not to throw: a missing or broken summary gives a discarded value, which is
    // no object, and the test's is_object() check reports it. Wall times are taken out because
    // they differ from run to run even when the battle is the same.
    r.summary = testing_support::withoutWallTimes(
        nlohmann::json::parse(engine::readFileText(o.summaryFile).value_or(""), nullptr, false));
    r.reports = engine::readFileText(dir.path() / "reports.jsonl").value_or("");
    r.saved = testing_support::SaveFile(dir.path()).rows();
    return r;
}

// The first run is checked on its own before the second starts: a played level and a non-empty
// report log are required, so two runs that both did nothing cannot pass as equal.
TEST(ProcessState, ASecondStartInOneProcessPlaysTheSameBattleAsTheFirst) {
    const PlayedRun first = playLevelOne();
    ASSERT_EQ(first.code, 0);
    ASSERT_TRUE(first.summary.is_object()) << "the first run wrote no summary";
    ASSERT_EQ(first.summary["levels"].size(), 1u);
    ASSERT_FALSE(first.reports.empty());

    const PlayedRun second = playLevelOne();
    ASSERT_EQ(second.code, 0);
    // Comparing the indented text rather than the JSON values lets a failure print the lines that
    // differ.
    EXPECT_EQ(second.summary.dump(2), first.summary.dump(2));
    EXPECT_EQ(second.reports, first.reports) << "the same reports at the same simulated times";
    EXPECT_EQ(second.saved, first.saved) << "the same saved game";
}

// What a start of the game finds in the process once its first frame has run, by name: the
// player's coins, the open screens, the pools, the battle's numbering and outcome, the adverts and
// the store, the caches, and who listens to the SDK.
std::map<std::string, std::string> whatTheStartSees() {
    // Each part becomes text under a name, so one comparison of two maps covers them all and a
    // failure shows which part differs. The messy-run test looks parts up by these names with
    // at(), which throws if a name is changed here and not there.
    std::map<std::string, std::string> s;
    // -1 means that there is no player model, which is kept apart from a player with 0 coins.
    s["coins"] = std::to_string(PlayerModel::self ? PlayerModel::self->money : -1);
    std::string open;
    ViewModuleManager& views = Singleton<ViewModuleManager>::GetSingleton();
    for (ViewLayer layer : {ViewLayer::VL_BOTTOM, ViewLayer::VL_NORMAL}) {
        for (const std::string& name : views.ViewsOnLayer(layer)) {
            // Only opened screens are listed. The semicolon after each name keeps neighbouring
            // names from running together.
            open += views.IsOpened(name) ? name + ";" : "";
        }
    }
    s["open screens"] = open;
    std::string bulletPools;
    for (const auto& [name, queue] : BulletPoolManager::PoolDic) {
        bulletPools += name + "=" + std::to_string(queue.size()) + ";";
    }
    s["bullet pools"] = bulletPools;
    std::string objectPools;
    for (int t = 0; t < kGameObjTypeCount; ++t) {
        const auto type = static_cast<GameObjType>(t);
        // A type without a pool leaves no text, while a pool with nothing waiting in it still
        // shows, as in "3=0;". A pool that was created but is empty therefore counts as a
        // difference.
        if (PoolManager::HasPool(type)) {
            objectPools += std::to_string(t) + "=" + std::to_string(PoolManager::WaitingCount(type)) + ";";
        }
    }
    s["object pools"] = objectPools;
    s["damage numbers waiting"] = std::to_string(BloodTextManager::prefabQueue.size());
    s["next robot number"] = std::to_string(AIManager::robotID);
    s["battle outcome"] = std::to_string(static_cast<int>(GameManger::outcome));
    s["advert placement"] = std::to_string(static_cast<int>(SDKManager::mAdsScenes)) + "/" +
                            std::to_string(SDKManager::mInterstitialAdScenes);
    // to_string turns a bool into "0" or "1"; the other yes-or-no parts below read the same way.
    s["advert on screen"] = std::to_string(sdk::MarrowAdsManager::Instance().IsShowing());
    s["rewarded video ready"] = std::to_string(SDKManager::IsRewardedVideoReady());
    // Only whether a dialog exists is noted. Its address would say nothing when two starts are
    // compared.
    s["store dialog"] = std::to_string(sdk::MarrowPurchaseUtils::Instance().CurrentDialog() != nullptr);
    s["review requests"] = std::to_string(sdk::MarrowNativeUtil::Instance().reviewRequests());
    s["cached resources"] = std::to_string(ResourcesManager::CachedCount());
    s["sound players numbered"] = std::to_string(AudioManager::identifier);
    s["vibration allowed"] = std::to_string(Nativeutil::AllowShake());
    s["loading routines"] =
        std::to_string(CoroutineManager::RunningCount(CoroutineManagerType::Wait_20s_Close_Loading));
    // Counts rather than yes or no: a listener left over from an earlier run raises the number by
    // one even though the new run has added its own.
    s["advert listeners"] = std::to_string(sdk::MarrowAdsManager::Instance().RewardedVideoClosed.Count()) +
                            "/" +
                            std::to_string(sdk::MarrowAdsManager::Instance().InterstitialClosed.Count());
    s["store listeners"] = std::to_string(sdk::MarrowPurchaseUtils::Instance().PurchaseComplete.Count()) +
                           "/" +
                           std::to_string(sdk::MarrowPurchaseUtils::Instance().ProductListReceived.Count());
    return s;
}

// A first start on a fresh save, as the phone model says: what it sees, and the game quits.
std::map<std::string, std::string> freshStart() {
    // The folder is declared before the Runtime, so it outlives it. The snapshot is taken after
    // one frame and before the release, which would clear the very state it is meant to show.
    testing_support::TempDir dir;
    engine::Runtime rt(testing_support::testOptions(dir.path()));
    BuildStartScene(rt);
    rt.step();
    std::map<std::string, std::string> seen = whatTheStartSees();
    ReleaseGameProcess(&rt);
    return seen;
}

// The clean snapshot is taken first, then the messy run lives in a block of its own, so its
// Runtime and folder are gone before the second clean start builds new ones.
TEST(ProcessState, AFreshStartAfterAQuitInTheMiddleOfEverythingSeesNoneOfIt) {
    const std::map<std::string, std::string> first = freshStart();
    {
        // A run left as untidy as a player can leave it: coins earned, an old phone, a battle under
        // way with robots numbered, bullets and damage numbers out of their pools, the pause screen
        // open, an advert on screen and the store asking to confirm a purchase.
        testing_support::TempDir dir;
        engine::Runtime rt(testing_support::testOptions(dir.path()));
        // The phone is chosen before the start scene is built, so the game starts on it. This
        // model is one that AllowShake() refuses, which makes "vibration allowed" differ from the
        // clean start.
        rt.device().setPlatform("iphone");
        rt.device().setModel("iPhone8,1");
        BuildStartScene(rt);
        rt.step();
        PlayerModel::self->AddMoney(5000, 0, MoneyEnum::FinishGame);
        ASSERT_FALSE(Nativeutil::AllowShake());
        ASSERT_TRUE(StartBattle(1));
        BattlePilot pilot;
        // Both signs are needed: a robot has been numbered and at least one bullet pool exists.
        const auto underWay = [] { return AIManager::robotID > 0 && !BulletPoolManager::PoolDic.empty(); };
        // At most 1,200 frames, so a battle that never gets going ends in the assertions below
        // instead of looping forever. The pilot acts before each step so that its input is there
        // for that frame.
        for (int frame = 0; frame < 20 * 60 && !underWay(); ++frame) {
            pilot.Act(rt.scene(), rt.input());
            rt.step();
        }
        // The two conditions are asserted separately to show which of them did not come about.
        ASSERT_GT(AIManager::robotID, 0) << "the robots came";
        ASSERT_FALSE(BulletPoolManager::PoolDic.empty()) << "the guns fired";
        UIManager::OpenView(ViewNames::PausedView, true);
        rt.stepSeconds(2.0f); // the adverts load
        ASSERT_TRUE(SDKManager::IsRewardedVideoReady());
        SDKManager::ShowRewardedVideoAd(AdsScenes::DouableResult);
        ASSERT_TRUE(sdk::MarrowAdsManager::Instance().IsShowing());
        PurchaseManager::self->BuyProduct("coin_5000");
        // A frame has to pass between the purchase call and the look at the dialog.
        rt.step();
        ASSERT_NE(sdk::MarrowPurchaseUtils::Instance().CurrentDialog(), nullptr);
        sdk::MarrowNativeUtil::Instance().pullupAppReview();
        const std::map<std::string, std::string> dirty = whatTheStartSees();
        // Guards against an empty proof: if the run had left these seven parts as a clean start
        // has them, the final comparison would pass without showing anything. Parts not listed
        // here may differ or not.
        for (const char* part : {"coins", "open screens", "next robot number", "advert on screen",
                                 "store dialog", "review requests", "vibration allowed"}) {
            EXPECT_NE(dirty.at(part), first.at(part)) << part << " was meant to be left changed";
        }
        ReleaseGameProcess(&rt); // the player closes the game
    }
    // Whole maps are compared, so the parts not checked above have to match the clean start too.
    EXPECT_EQ(freshStart(), first);
}

// Stops at the first type that has a pool. A pool with nothing waiting in it counts as well, since
// it is its existence that matters after a quit.
bool anyObjectPool() {
    for (int t = 0; t < kGameObjTypeCount; ++t) {
        if (PoolManager::HasPool(static_cast<GameObjType>(t))) {
            return true;
        }
    }
    return false;
}

// After a quit the process holds nothing of the run: no application, registries, tables or pools,
// no scene instance, no subscriber of the SDK, no SDK facade started.
TEST(ProcessState, AQuitLeavesNothingOfTheRunBehind) {
    // The Runtime is still alive while the checks below are made, so whatever is gone was cleared
    // by ReleaseGameProcess and not by the Runtime's destructor.
    testing_support::TempDir dir;
    engine::Runtime rt(testing_support::testOptions(dir.path()));
    BuildStartScene(rt);
    rt.step();
    ASSERT_TRUE(StartBattle(1));
    // Three simulated seconds of battle give the run something to leave behind.
    rt.stepSeconds(3.0f);
    ReleaseGameProcess(&rt);

    // Each entry is true when the named thing still exists. All values are taken while the list is
    // built, straight after the release and before the first expectation runs. Listener counts are
    // added up, so a single subscriber on any of the summed events is enough to mark the entry.
    const std::vector<std::pair<const char*, bool>> left = {
        {"the application", Singleton<GameApp>::HasInstance()},
        {"the screen registry", Singleton<ViewModuleManager>::HasInstance()},
        {"the data registry", Singleton<DataModuleManager>::HasInstance()},
        {"the event dispatcher", Singleton<EventSystem>::HasInstance()},
        {"the tables", Singleton<LocalModelManager>::HasInstance()},
        {"the resource cache", ResourcesManager::CachedCount() > 0},
        {"the object pools", anyObjectPool() || PoolManager::Holder() != nullptr},
        {"the bullet pools", !BulletPoolManager::PoolDic.empty()},
        {"the damage numbers", !BloodTextManager::prefabQueue.empty()},
        {"the battle hooks", static_cast<bool>(battleHooks().currentLevel)},
        {"the hub", NotificationCenter::self != nullptr},
        {"the player model", PlayerModel::self != nullptr},
        {"the player", Player::self != nullptr},
        {"the screens' manager", UIManager::self != nullptr},
        {"the bullet controller", BulletController::self != nullptr},
        {"the advert facade", SDKManager::self != nullptr},
        {"the store facade", PurchaseManager::self != nullptr},
        {"the audio manager", AudioManager::self != nullptr},
        {"the level loader", LevelDesigner::self != nullptr},
        {"the robot spawner", AIManager::self != nullptr},
        {"the battle flow", GameManger::self != nullptr || BattleFlow::current != nullptr},
        {"the battle camera", CameraController::self != nullptr},
        {"the level's player", ILevelPlayer::current != nullptr},
        {"the level's robots", ILevelRobots::current != nullptr},
        {"the robots' target", BulletTarget::current != nullptr},
        {"the player's aim", IRobotAim::current != nullptr},
        {"the SDK's start", sdk::SdkIntegrateManager::IsInitialized()},
        {"the advert SDK", sdk::MarrowAdsManager::Instance().initialized()},
        {"the report SDK", sdk::MarrowUtils::Instance().initialized()},
        {"the analytics SDK", sdk::QnlAnalyticsManager::IsInitialized()},
        {"the store SDK", sdk::MarrowPurchaseUtils::Instance().storeReady()},
        {"advert listeners", sdk::MarrowAdsManager::Instance().RewardedVideoClosed.Count() +
                                     sdk::MarrowAdsManager::Instance().InterstitialClosed.Count() >
                                 0},
        {"store listeners", sdk::MarrowPurchaseUtils::Instance().PurchaseComplete.Count() +
                                    sdk::MarrowPurchaseUtils::Instance().ProductListReceived.Count() +
                                    sdk::MarrowPurchaseUtils::Instance().RestoreComplete.Count() >
                                0},
    };
    // EXPECT rather than ASSERT, so one run of the test names everything that survived.
    for (const auto& [what, stillThere] : left) {
        EXPECT_FALSE(stillThere) << what << " outlived the quit";
    }
}

} // namespace
