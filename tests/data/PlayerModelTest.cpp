/*
 * Checks how the player model loads from the player store, saves changes to it and announces them.
 * The fixture subscribes to three messages and notes, for each one received, its payload and what
 * the store held at that moment, so a test can check the order of saving and announcing as well as
 * the result. Calling load() again plays the part of a new run: it destroys the current model and
 * builds another from the same store. The last test stands apart and checks that the battle
 * bonuses return to zero.
 */
#include "game/data/PlayerModel.h"
#include "engine/core/Log.h"
#include "game/data/PlayerCurrentLVModel.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/LocalMessageType.h"
#include "game/frame/NotificationCenter.h"
#include "sdk/ReportLog.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <functional>

using game::LocalMessageType;
using game::MoneyEnum;
using game::PlayerDataKey;
using game::PlayerDataModule;
using game::PlayerModel;
using game::PlayerModelKey;
using game::PlayerPrefabData;

namespace {

// One received message. Only the payload field that belongs to id is filled in; the other keeps
// its default.
struct Heard {
    LocalMessageType id;
    const void* sender;
    int gold = 0;                    // CC_PLAYEGOLD_CHANGE's payload
    game::PlayerPrefabModel skill{}; // CC_PLAYERMODEL_CHANGE's payload
    int storedMoney = 0;             // what the store held when the message arrived
    int storedSpirit = 0;
};

class PlayerModelTest : public ::testing::Test {
protected:
    PlayerModelTest() {
        // The store gets its settings before a test body can read or write a value through it.
        PlayerDataModule::Configure({"StlCov24", "Cover@08"});
        hub = rt.scene().createObject("NotificationCenter")->addComponent<game::NotificationCenter>();
        // The observers are in place before the first load(), so an announcement made while a
        // model loads would be recorded too. The checks that heard is empty after a load depend on
        // this.
        hub->AddObserver<LocalMessageType::CC_PLAYEGOLD_CHANGE>(this, [this](int gold, const void* sender) {
            hear(LocalMessageType::CC_PLAYEGOLD_CHANGE, sender).gold = gold;
        });
        hub->AddObserver<LocalMessageType::CC_PLAYER_Spirit_CHANGE>(
            this, [this](const void* sender) { hear(LocalMessageType::CC_PLAYER_Spirit_CHANGE, sender); });
        hub->AddObserver<LocalMessageType::CC_PLAYERMODEL_CHANGE>(
            this, [this](const game::PlayerPrefabModel& skill, const void* sender) {
                hear(LocalMessageType::CC_PLAYERMODEL_CHANGE, sender).skill = skill;
            });
    }
    // Reads the store while the message is being delivered, with -1 standing for an entry that
    // does not exist. The returned reference lets the observer add its payload and holds only
    // until the next message grows the vector.
    Heard& hear(LocalMessageType id, const void* sender) {
        return heard.emplace_back(Heard{.id = id,
                                        .sender = sender,
                                        .storedMoney = stored(PlayerPrefabData::money, -1),
                                        .storedSpirit = stored(PlayerPrefabData::spirit, -1)});
    }

    // HasKey is asked first because a read may save its default, as EmptyStoreStartsANewPlayer
    // shows, and looking at the store must not change it.
    static int stored(PlayerPrefabData data, int otherwise) {
        return PlayerDataModule::HasKey(PlayerModelKey(data))
                   ? PlayerDataModule::GetInt(PlayerModelKey(data), 0)
                   : otherwise;
    }

    // A fresh model read from the store, as at the start of a run.
    PlayerModel& load() {
        // The old model goes at once, before the new one is added. A reference from an earlier
        // load() is dead after this, so tests read only the newest one.
        if (object) {
            rt.scene().destroyImmediate(object);
        }
        object = rt.scene().createObject("PlayerModel");
        return *object->addComponent<PlayerModel>();
    }

    // The directory is declared before the runtime that uses its path, so it is created first and
    // outlives the runtime on destruction.
    testing_support::TempDir dir;
    engine::Runtime rt{testing_support::testOptions(dir.path())};
    game::NotificationCenter* hub = nullptr;
    engine::GameObject* object = nullptr;
    std::vector<Heard> heard;
};

} // namespace

TEST_F(PlayerModelTest, EmptyStoreStartsANewPlayer) {
    PlayerModel& m = load();
    EXPECT_EQ(PlayerModel::self, &m);
    EXPECT_EQ(m.spirit, 4);
    EXPECT_EQ(m.money, 0);
    EXPECT_EQ(m.currentGunID, 1);
    EXPECT_EQ(m.gunList, std::vector<int>{1});
    EXPECT_EQ(m.atk, 0);
    EXPECT_EQ(m.hp, 0);
    EXPECT_EQ(m.def, 0);
    EXPECT_EQ(m.gold, 0.0f);
    EXPECT_EQ(m.revive, 0);
    EXPECT_EQ(m.lixianGold, 25);
    EXPECT_EQ(m.SkillPoint, 0);
    // The first reads saved their defaults.
    EXPECT_EQ(PlayerDataModule::Decrypt(*rt.store().get("player_model_spirit")), "player_model_spirit&4");
    EXPECT_EQ(PlayerDataModule::Decrypt(*rt.store().get("Player_GunList")), "Player_GunList&1");
    EXPECT_FALSE(PlayerDataModule::HasKey("Player_sandanqiang")); // read only for several guns
    // Saving the defaults on a first load is silent: no observer hears of it.
    EXPECT_TRUE(heard.empty());
}

TEST_F(PlayerModelTest, SkillRaisesItsDerivedStatStoresAndAnnounces) {
    struct Case {
        PlayerPrefabData data;
        int add;
        std::function<float(const PlayerModel&)> derived;
        float before;
        float after;
    };
    // The rows run in order on one model, so each before value depends on the rows above it. Two
    // hp steps give 200, which is where the baseHp row starts, and its 300 makes 500. The offline
    // pair goes 25, 50, 100, doubling with each step. Four steps of powerEnemy leave the derived
    // value at 0, though the counter is stored.
    const Case cases[] = {
        {PlayerPrefabData::atk, 2, [](const PlayerModel& m) { return float(m.atk); }, 0, 20},
        {PlayerPrefabData::def, 1, [](const PlayerModel& m) { return float(m.def); }, 0, 10},
        {PlayerPrefabData::atkSpeed, 3, [](const PlayerModel& m) { return m.atkSpeed; }, 0, 15},
        {PlayerPrefabData::hp, 2, [](const PlayerModel& m) { return float(m.hp); }, 0, 200},
        {PlayerPrefabData::addHp, 1, [](const PlayerModel& m) { return float(m.addHp); }, 0, 10},
        {PlayerPrefabData::doubleAtk, 1, [](const PlayerModel& m) { return m.doubleAtk; }, 0, 5},
        {PlayerPrefabData::gold, 3, [](const PlayerModel& m) { return m.gold; }, 0, 3 * 0.1f},
        {PlayerPrefabData::lixianGold, 1, [](const PlayerModel& m) { return float(m.lixianGold); }, 25, 50},
        {PlayerPrefabData::lixianGold, 1, [](const PlayerModel& m) { return float(m.lixianGold); }, 50, 100},
        {PlayerPrefabData::powerEnemy, 4, [](const PlayerModel& m) { return float(m.powerEnemy); }, 0, 0},
        {PlayerPrefabData::revive, 1, [](const PlayerModel& m) { return float(m.revive); }, 0, 1},
        {PlayerPrefabData::skillPoint, 1, [](const PlayerModel& m) { return float(m.SkillPoint); }, 0, 1},
        // Armour and the weekly pack raise the bases, which join the skill part.
        {PlayerPrefabData::baseHp, 300, [](const PlayerModel& m) { return float(m.hp); }, 200, 500},
        {PlayerPrefabData::baseAtk, 30, [](const PlayerModel& m) { return float(m.atk); }, 20, 50},
    };
    PlayerModel& m = load();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::ToString(c.data)));
        heard.clear();
        // The store keeps the counter and not the derived stat: after two atk steps it holds 2
        // while the model shows 20. An absent counter counts as 0.
        const int storedBefore = stored(c.data, 0);
        EXPECT_EQ(c.derived(m), c.before);
        m.ADDPlayerSkill(c.data, c.add);
        EXPECT_EQ(c.derived(m), c.after);
        EXPECT_EQ(stored(c.data, 0), storedBefore + c.add);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, LocalMessageType::CC_PLAYERMODEL_CHANGE);
        EXPECT_EQ(heard[0].sender, &m);
        EXPECT_EQ(heard[0].skill.data, c.data);
        // The message carries the step just added, not the new total.
        EXPECT_EQ(heard[0].skill.obj, c.add);
    }
    // A new run computes the same stats from the store.
    PlayerModel& again = load();
    EXPECT_EQ(again.atk, 50);
    EXPECT_EQ(again.hp, 500);
    EXPECT_EQ(again.def, 10);
    EXPECT_EQ(again.atkSpeed, 15.0f);
    EXPECT_EQ(again.addHp, 10);
    EXPECT_EQ(again.doubleAtk, 5.0f);
    // The comparison is exact, so the expected value is written as a float product that has to
    // round to the same float as the model's.
    EXPECT_EQ(again.gold, 3 * 0.1f);
    EXPECT_EQ(again.lixianGold, 100);
    EXPECT_EQ(again.powerEnemy, 0);
    EXPECT_EQ(again.skillpowerEnemy, 4);
    EXPECT_EQ(again.revive, 1);
    EXPECT_EQ(again.SkillPoint, 1);
}

TEST_F(PlayerModelTest, SkillOnSpiritOrMoneyOnlyAnnounces) {
    PlayerModel& m = load();
    for (const PlayerPrefabData data : {PlayerPrefabData::spirit, PlayerPrefabData::money}) {
        // The raw stored text is compared, so nothing about the entry may change. The dereference
        // relies on load() having saved an entry for both keys.
        const std::string storedBefore = *rt.store().get(PlayerModelKey(data));
        m.ADDPlayerSkill(data, 7);
        EXPECT_EQ(*rt.store().get(PlayerModelKey(data)), storedBefore);
    }
    EXPECT_EQ(m.spirit, 4);
    EXPECT_EQ(m.money, 0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].skill.data, PlayerPrefabData::money);
    EXPECT_EQ(heard[1].skill.obj, 7);
}

TEST_F(PlayerModelTest, SpiritIsCappedAtFourAndStoredBeforeTheAnnouncement) {
    // There is a cap but no floor: 3 + 3 is cut to 4, while 0 - 1 stays at -1.
    const std::pair<int, int> startAndAdd[] = {{3, 3}, {0, 1}, {4, -1}, {0, -1}, {2, 2}};
    const int expected[] = {4, 1, 3, -1, 4};
    PlayerModel& m = load();
    for (size_t i = 0; i < std::size(expected); ++i) {
        heard.clear();
        // Setting the field directly leaves the store alone, so the value found there during the
        // message must have been written by AddSpirit.
        m.spirit = startAndAdd[i].first;
        m.AddSpirit(startAndAdd[i].second);
        EXPECT_EQ(m.spirit, expected[i]) << i;
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].id, LocalMessageType::CC_PLAYER_Spirit_CHANGE);
        EXPECT_EQ(heard[0].storedSpirit, expected[i]) << i;
    }
    EXPECT_EQ(load().spirit, 4);
}

TEST_F(PlayerModelTest, MoneyIsStoredBeforeTheAnnouncement) {
    PlayerModel& m = load();
    m.AddMoney(1200, 0, MoneyEnum::FinishGame);
    m.AddMoney(-500, 0, MoneyEnum::Weapon);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].gold, 1200);
    EXPECT_EQ(heard[0].storedMoney, 1200);
    EXPECT_EQ(heard[1].gold, -500);
    // The payload is the change and the store holds the total: 1200 - 500 = 700.
    EXPECT_EQ(heard[1].storedMoney, 700);
    EXPECT_EQ(heard[1].sender, &m);
    EXPECT_EQ(load().money, 700);
}

TEST_F(PlayerModelTest, CoinChangesAreReportedWithTheirSourceUnlessDebug) {
    // The clock stands 100 seconds after the start of 1970, which gives the uptime=100 in both
    // reports.
    rt.device().setClock(std::make_unique<engine::FixedClock>(engine::makeTime(1970, 1, 1, 0, 1, 40)));
    PlayerModel& m = load();
    m.AddMoney(-500, 0, MoneyEnum::Weapon);
    m.AddMoney(100000, -1, MoneyEnum::Debug);
    m.AddMoney(50000, 0, MoneyEnum::week);
    std::ifstream in(dir.path() / sdk::ReportLog::kFileName);
    std::vector<nlohmann::json> reports;
    // The report file holds one JSON object per line. It is read while the runtime is still up, so
    // reports must have reached it by the time AddMoney returns.
    for (std::string line; std::getline(in, line);) {
        reports.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["table"], "voltarro_coin");
    // Spending is reported without its sign: a change of -500 becomes coin_num=500, and the scenes
    // number tells the source.
    EXPECT_EQ(reports[0]["data"], "scenes=102&coin_num=500&uptime=100");
    EXPECT_EQ(reports[1]["data"], "scenes=6&coin_num=50000&uptime=100");
    // The debug coins count towards the balance though they are not reported: -500 + 100000 +
    // 50000 = 149500.
    EXPECT_EQ(m.money, 149500);
    EXPECT_EQ(heard.size(), 3u); // the debug coins are announced all the same
}

TEST_F(PlayerModelTest, CoinsSaturateInsteadOfWrapping) {
    PlayerModel& m = load();
    // This leaves room for 10 more coins, so the next 100000 would overflow an int. The balance
    // stops at INT_MAX and is stored that way.
    m.AddMoney(INT_MAX - 10, 0, MoneyEnum::Debug);
    m.AddMoney(100000, -1, MoneyEnum::Debug);
    EXPECT_EQ(m.money, INT_MAX);
    EXPECT_EQ(load().money, INT_MAX);
}

TEST_F(PlayerModelTest, SeveralGunsGrantFiveThousandCoinsOnceAndStartWithTheFirstGun) {
    PlayerDataModule::SetString(PlayerDataKey::Player_GunList, "1,2");
    PlayerDataModule::SetInt(PlayerDataKey::Player_Current_ID, 2);
    PlayerDataModule::SetInt(PlayerModelKey(PlayerPrefabData::money), 300);
    {
        PlayerModel& m = load();
        EXPECT_EQ(m.gunList, (std::vector<int>{1, 2}));
        // 300 stored coins plus the grant of 5000. The new balance and the Player_sandanqiang flag
        // are both saved, so the second load finds the flag at 1 and adds nothing.
        EXPECT_EQ(m.money, 5300);
        // With several guns the model starts with the first in the list, even though the stored
        // choice is 2.
        EXPECT_EQ(m.currentGunID, 1);
        EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::Player_sandanqiang, 0), 1);
        EXPECT_EQ(stored(PlayerPrefabData::money, 0), 5300);
    }
    PlayerModel& m = load();
    EXPECT_EQ(m.money, 5300);
    EXPECT_EQ(m.currentGunID, 1);
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::Player_Current_ID, 0), 2); // the stored choice stays
    // Neither load announces anything, so the grant does not reach observers as a coin change.
    EXPECT_TRUE(heard.empty());
}

TEST_F(PlayerModelTest, BuyingAndChoosingGuns) {
    PlayerModel& m = load();
    m.AddPlayerGun(3);
    // Buying a gun already owned adds no second entry. The list keeps the order of purchase, and
    // the gun bought last becomes the current one.
    m.AddPlayerGun(3);
    m.AddPlayerGun(2);
    EXPECT_EQ(m.gunList, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(m.currentGunID, 2);
    EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::Player_GunList, ""), "1,3,2");
    m.SetPlayerGun(3);
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::Player_Current_ID, 0), 3);
    EXPECT_EQ(load().gunList, (std::vector<int>{1, 3, 2}));
}

TEST_F(PlayerModelTest, GunListWithDamagedIdsKeepsTheGoodOnes) {
    // Each case holds at least one part that is not a number. In the first, x and the empty part
    // are dropped; the empty text leaves no id at all and falls back to gun 1; the trailing comma
    // in the last makes an empty third part, which is logged while 1 and 2 are kept.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"1,x,,4", {1, 4}},
        {"", {1}},
        {"1,2,", {1, 2}},
    };
    for (const auto& [text, ids] : cases) {
        PlayerDataModule::SetString(PlayerDataKey::Player_GunList, text);
        engine::LogCapture log;
        EXPECT_EQ(load().gunList, ids) << text;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "not a gun id")) << text;
    }
}

TEST_F(PlayerModelTest, RejectedStatLoadsAsDefaultAndTheRestStillLoads) {
    PlayerDataModule::SetInt(PlayerModelKey(PlayerPrefabData::money), 999999);
    PlayerDataModule::SetInt(PlayerModelKey(PlayerPrefabData::hp), 1);
    // The coin entry copied over the health upgrade counter.
    rt.store().set(PlayerModelKey(PlayerPrefabData::hp),
                   *rt.store().get(PlayerModelKey(PlayerPrefabData::money)));
    engine::LogCapture log;
    PlayerModel& m = load();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "player_model_hp校验失败 出现不匹配"));
    EXPECT_EQ(m.skillhp, 0);
    EXPECT_EQ(m.hp, 0);
    // The coin entry is still under its own key and loads as usual: one refused entry does not
    // spoil the others.
    EXPECT_EQ(m.money, 999999);
    EXPECT_EQ(m.spirit, 4);
}

TEST(PlayerCurrentLVModel, InitDataClearsTheBattleBonuses) {
    game::PlayerCurrentLVModel lv;
    lv.atk = 3;
    lv.def = 2;
    lv.atkSpeed = 1.5f;
    lv.hp = 40;
    lv.addHp = 5;
    lv.doubleAtk = 2.5f;
    lv.InitData();
    EXPECT_EQ(lv.atk + lv.def + lv.hp + lv.addHp, 0);
    EXPECT_EQ(lv.atkSpeed, 0.0f);
    EXPECT_EQ(lv.doubleAtk, 0.0f);
}
