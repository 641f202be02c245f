/*
 * Checks how player values are saved as enciphered "key&value" text and what a read returns when
 * that text is missing, altered or unreadable. The fixture opens a runtime on a temporary folder
 * and configures the cipher; tests then write through the module and look at the entry through the
 * store, or through SQLite itself. A second runtime on the same folder stands for a restart.
 * Several tests put text straight into the store to get past the module's own writing, and capture
 * the log to see how the read reported it. The last ones use a store that fails to read, and
 * compare enum names with store keys.
 */
#include "game/data/PlayerDataModule.h"
#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"
#include "engine/store/SqliteStore.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/data/UpgradePrices.h"
#include "game/frame/DateTimeTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

using engine::LogCapture;
using engine::LogLevel;
using game::PlayerDataKey;
using game::PlayerDataModule;
using testing_support::TempDir;

namespace {

// Key and vector are eight characters each, because DES takes an 8-byte key and CBC a vector of
// one 8-byte block.
constexpr const char* kKey = "StlCov24";
constexpr const char* kIv = "Cover@08";

// Two runtimes given the same folder open the same store file, which is how the tests below play a
// restart.
engine::RuntimeOptions optionsIn(const TempDir& dir) {
    engine::RuntimeOptions options;
    options.dataDir = dir.path();
    return options;
}

// The value column of one row, read with SQLite itself rather than through the game's store.
std::string valueInFile(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Stays in place when there is no such row, so a missing entry can be told from one holding an
    // empty text.
    std::string value = "<absent>";
    if (sqlite3_step(s) == SQLITE_ROW) {
        // The text is copied into the string here because SQLite's pointer is no longer valid once
        // the statement is finalized.
        value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// The runtime lives as long as one test, so each test starts with an empty folder and no saved
// values.
class PlayerDataModuleTest : public ::testing::Test {
protected:
    // The key and vector must be set before the first read or write, since entries are enciphered
    // with them.
    void SetUp() override { PlayerDataModule::Configure({kKey, kIv}); }

    // Returns the enciphered text as stored, so a test can see whether an entry was changed
    // without going through the module's check.
    std::string raw(const std::string& key) { return rt.store().get(key).value_or("<absent>"); }
    std::filesystem::path file() const { return dir.path() / engine::SqliteStore::kFileName; }

    // Declared before the runtime, whose options need its path. Members are destroyed in reverse
    // order, so the runtime is gone before the folder is.
    TempDir dir;
    engine::Runtime rt{optionsIn(dir)};
};

} // namespace

TEST_F(PlayerDataModuleTest, FirstReadOfAnAbsentKeyReturnsAndSavesTheDefault) {
    EXPECT_FALSE(PlayerDataModule::HasKey("player_model_spirit"));
    // This read also writes: the default 4 is saved, which the next line and the look into the
    // file confirm.
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_spirit", 4), 4);
    EXPECT_TRUE(PlayerDataModule::HasKey("player_model_spirit"));
    // The entry in the file, as openssl enc -des-cbc -K <hex of StlCov24> -iv <hex of Cover@08> | base64
    // gives it for the text "player_model_spirit&4".
    EXPECT_EQ(valueInFile(file(), "player_model_spirit"), "rJvWNGNvcPJfFkyyRWMDLA7GwjX8mkB1");
    EXPECT_EQ(PlayerDataModule::Decrypt(valueInFile(file(), "player_model_spirit")), "player_model_spirit&4");
    // Once saved, the stored value wins over a different default.
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_spirit", 1), 4);
}

// The defaults passed after the restart differ from the saved values, so a lost entry cannot pass
// unnoticed.
TEST_F(PlayerDataModuleTest, ValuesRoundTripAndSurviveARestart) {
    PlayerDataModule::SetInt("player_model_money", -25);
    PlayerDataModule::SetFloat("MusicVolume", 0.1f);
    PlayerDataModule::SetString(PlayerDataKey::Player_GunList, "1,2,5");
    PlayerDataModule::SetString("coin_5000", "US$0.99 & more"); // a "&" in the value is kept
    // The index is joined to the enum name, which gives "Player_Gun_Level_3", the key read back
    // below as plain text.
    PlayerDataModule::SetInt(game::ToString(PlayerDataKey::Player_Gun_Level_, 3), 7);
    {
        engine::Runtime restarted(optionsIn(dir));
        EXPECT_EQ(PlayerDataModule::GetInt("player_model_money", 0), -25);
        // Compared exactly: the text "0.1" must parse back to the very same float.
        EXPECT_EQ(PlayerDataModule::GetFloat("MusicVolume", 1.0f), 0.1f);
        EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::Player_GunList, "1"), "1,2,5");
        EXPECT_EQ(PlayerDataModule::GetString("coin_5000", ""), "US$0.99 & more");
        EXPECT_EQ(PlayerDataModule::GetInt("Player_Gun_Level_3", 1), 7);
    }
    EXPECT_EQ(PlayerDataModule::Decrypt(raw("MusicVolume")), "MusicVolume&0.1");
    EXPECT_EQ(PlayerDataModule::Decrypt(raw("player_model_money")), "player_model_money&-25");
}

// Enciphers the whole "key&value" text by hand and stores it directly, so the read is tested apart
// from SetString.
TEST_F(PlayerDataModuleTest, GunListWrittenByHandReadsBack) {
    rt.store().set("Player_GunList", PlayerDataModule::Encrypt("Player_GunList&1,2"));
    EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::Player_GunList, "1"), "1,2");
}

TEST_F(PlayerDataModuleTest, ValueMovedFromAnotherKeyIsNeverAcceptedNorWrittenOver) {
    PlayerDataModule::SetInt("player_model_money", 99999);
    PlayerDataModule::SetInt("player_model_spirit", 1);
    // This text deciphers without trouble to "player_model_money&99999"; only the key in front
    // shows that it does not belong to the other entry.
    const std::string coins = raw("player_model_money");
    rt.store().set("player_model_spirit", coins);

    LogCapture log;
    // The result is 0 and not the default of 4: a failed check must not hand out what a new player
    // would get.
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_spirit", 4), 0) << "edited stamina reads as none";
    EXPECT_TRUE(log.contains(LogLevel::Error, "player_model_spirit校验失败 出现不匹配"));
    // The entry stays as it is, through the read and through a later write of this run.
    EXPECT_EQ(raw("player_model_spirit"), coins);
    // After a failed check the key refuses writes, so the stored entry is not lost. SetInt reports
    // this by returning false, and WhyNotSaved gives the reason.
    EXPECT_FALSE(PlayerDataModule::SetInt("player_model_spirit", 4));
    EXPECT_TRUE(log.contains(LogLevel::Error, "\"player_model_spirit\" is not saved"));
    EXPECT_EQ(raw("player_model_spirit"), coins);
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_spirit", 4), 0);
    EXPECT_FALSE(PlayerDataModule::WhyNotSaved("player_model_spirit").empty());
    // The coins themselves are untouched and still saved as usual.
    EXPECT_EQ(raw("player_model_money"), coins);
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_money", 0), 99999);
    // The refusal holds for the one key alone; other keys are still written.
    EXPECT_TRUE(PlayerDataModule::SetInt("player_model_money", 100000));
    EXPECT_EQ(PlayerDataModule::WhyNotSaved("player_model_money"), "");
}

TEST_F(PlayerDataModuleTest, EntriesThatFailTheCheckAreRejectedAndKeptAsTheyAre) {
    const std::string key = "player_model_money";
    // The first field names the case in a failure message, the second is the text put in the store
    // under the coins' key.
    struct Case {
        const char* what;
        std::string stored;
    };
    std::string edited = PlayerDataModule::Encrypt(key + "&120");
    // Swapping between A and B makes sure the character really changes while the text stays valid
    // Base64. The 22 bytes are padded to 24, giving 32 characters, so index 26 lies in the last
    // cipher block. That block holds the key's last two letters, the "&" and the number.
    edited[edited.size() - 6] = edited[edited.size() - 6] == 'A' ? 'B' : 'A';
    // Several cases are near misses: the longer key starts with the right one, and another differs
    // only in its capitals, so comparing a prefix or ignoring case would let them through.
    const Case cases[] = {
        {"other key", PlayerDataModule::Encrypt("player_model_spirit&120")},
        {"longer key", PlayerDataModule::Encrypt(key + "_2&120")},
        {"key in other case", PlayerDataModule::Encrypt("Player_Model_Money&120")},
        {"no separator", PlayerDataModule::Encrypt(key + "120")},
        {"empty key part", PlayerDataModule::Encrypt("&120")},
        {"edited cipher text", edited},
        {"not Base64", "player_model_money&120"},
        {"the enciphering failure marker", "DES加密出错"},
        {"an empty text", ""},
        {"wrong key", engine::base64Encode(engine::DesCbc::fromText("Another8", kIv).encrypt(key + "&120"))},
        {"wrong vector",
         engine::base64Encode(engine::DesCbc::fromText(kKey, "Another8").encrypt(key + "&120"))},
    };
    for (const Case& c : cases) {
        // Each case is a start of the game on the same file.
        engine::Runtime restarted(optionsIn(dir));
        // Written through the store and not the module, which would put the right key in front and
        // encipher the text itself.
        ASSERT_TRUE(restarted.store().set(key, c.stored));
        LogCapture log;
        // The default passed is 7, so a result of 0 shows that the fallback was used and not the
        // caller's value.
        EXPECT_EQ(PlayerDataModule::GetInt(key, 7), 0) << c.what << ": coins read as none, not the default";
        EXPECT_TRUE(log.contains(LogLevel::Error, key + "校验失败 出现不匹配")) << c.what;
        EXPECT_FALSE(PlayerDataModule::SetInt(key, 500)) << c.what;
        // Read from the file itself, to show that neither the failed read nor the refused write
        // touched the row.
        EXPECT_EQ(valueInFile(file(), key), c.stored) << c.what << ": the entry is left as it is";
    }
}

TEST_F(PlayerDataModuleTest, EditedEntriesReadAsTheirFallbackWhichGainsNothing) {
    // The clock stands still, so the times worked out here are the same ones the reads below
    // produce.
    rt.device().setClock(std::make_unique<engine::FixedClock>(engine::makeTime(2026, 3, 14, 9, 30)));
    const std::string now = game::DateTimeTool::NowTime().TicksText();
    // For an edited "overtime" the fallback is a whole refill from now, so editing it cannot
    // shorten the wait.
    const std::string fullRefillWait =
        (game::DateTimeTool::NowTime() + std::chrono::seconds(game::PlayerModel::kSpiritRefillSeconds))
            .TicksText();
    // The caller's default and the expected text are kept apart because the fallback can depend on
    // the key: "AddCoin_Free_5" is asked for with 5 and gives 0, "firstLevelone" with 0 and gives
    // 1.
    struct Case {
        std::string key;
        std::string callerDefault;
        std::string expected;
    };
    const Case cases[] = {
        {"AddCoin_Free_5", "5", "0"},
        {"AddCoin_Free_Add", "0", "0"},
        {"DateTimeNow", "0", now},
        {"game_setting_music", "1", "1"},
        {"game_setting_vibrate", "1", "1"},
        {"spiritcount", "0", "0"},
        {"overtime", "0", fullRefillWait},
        {"player_first_finish_1_ResultViewModule", "0", "1"},
        {"firstLevelone", "0", "1"},
        {"player_max_level_11_18_1", "1", "1"},
        {"player_max_level_NewUser", "0", "1"},
        {"timeward_starttime", "0", now},
        {"timeward_lingqu_time", "0", now},
        {"Player_Current_ID", "1", "1"},
        {"Player_GunList", "1", "1"},
        {"Player_Gun_Level_2", "1", "1"},
        {"Player_Bulletproof_Level", "1", "1"},
        {"Player_sandanqiang", "0", "1"},
        {"Player_LiXianOpen", "0", "1"},
        {"Player_WeekOpen", "0", "0"},
        {"Player_WeekStartTime", "0", now},
        {"Player_Week_Reward_0", "0", "1"},
        {"Player_Week_Reward_2", "0", "1"},
        {"player_model_money", "0", "0"},
        {"player_model_spirit", "4", "0"},
        {"player_model_atk", "0", "0"},
        {"player_model_baseHp", "0", "0"},
        {"player_model_skillPoint", "0", std::to_string(game::UpgradePrices::kSkillPriceRows)},
        {"Coin", "0", "0"},
        {"MusicVolume", "1", "1"},
        {"coin_5000", "US$0.99", "US$0.99"},
    };
    for (const Case& c : cases) {
        // A generous value copied from another key, as someone editing the save would try.
        const std::string moved = PlayerDataModule::Encrypt("player_model_money_of_a_friend&999999");
        ASSERT_TRUE(rt.store().set(c.key, moved));
        EXPECT_EQ(PlayerDataModule::GetString(c.key, c.callerDefault), c.expected) << c.key;
        // Reading the fallback must not save it over the edited entry, unlike the first read of an
        // absent key.
        EXPECT_EQ(raw(c.key), moved) << c.key;
    }
    // The same as numbers, through the typed reads the game uses.
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::AddCoin_Free_5, 5), 0);
    EXPECT_EQ(PlayerDataModule::GetFloat("MusicVolume", 1.0f), 1.0f);
}

TEST_F(PlayerDataModuleTest, TextThatDoesNotDecipherIsInTheDebugLog) {
    // The percent sign is not in the Base64 alphabet, so this fails before there is any cipher
    // text to work on.
    rt.store().set("game_setting_music", "%%%");
    LogCapture log;
    EXPECT_EQ(PlayerDataModule::GetInt(PlayerDataKey::game_setting_music, 1), 1);
    EXPECT_TRUE(log.contains(LogLevel::Debug, "String Decrypt By DES is error!!!! : %%%"));
}

// These entries carry the right key, so only the number behind the "&" is in question. Spaces
// around it and one leading sign are accepted; a fraction, trailing letters, two signs or a value
// above 2147483647 are not.
TEST_F(PlayerDataModuleTest, NumberTexts) {
    struct Case {
        const char* text;
        int expected;
        bool parses;
    };
    const Case cases[] = {
        {"-25", -25, true},
        {"0", 0, true},
        {" 7 ", 7, true},
        {"+3", 3, true},
        {"2147483647", 2147483647, true},
        {"abc", 0, false},
        {"", 0, false},
        {"1.5", 0, false},
        {"12x", 0, false},
        {"+-4", 0, false},
        {"2147483648", 0, false},
    };
    for (const Case& c : cases) {
        rt.store().set("player_model_money",
                       PlayerDataModule::Encrypt(std::string("player_model_money&") + c.text));
        LogCapture log;
        // Text that does not parse gives 0, not the default of 55, which is for absent entries.
        EXPECT_EQ(PlayerDataModule::GetInt("player_model_money", 55), c.expected) << c.text;
        // Compares two truth values, so an error logged for a good number fails as well as one
        // missing for a bad number.
        EXPECT_EQ(log.contains(LogLevel::Error, "数据解析错误 :"), !c.parses) << c.text;
        if (!c.parses) {
            EXPECT_TRUE(log.lines().front().text.starts_with("数据解析错误 :")) << c.text;
        }
    }
    rt.store().set("EffectVolume", PlayerDataModule::Encrypt("EffectVolume&loud"));
    LogCapture log;
    // Floats follow the same rule: the default of 1 is passed, but unreadable text gives 0.
    EXPECT_EQ(PlayerDataModule::GetFloat("EffectVolume", 1.0f), 0.0f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "数据解析错误 :"));
}

// Each call adds to the stored count, and a negative amount takes away: 0 + 5 - 2 leaves 3 in a
// single entry named "Coin".
TEST_F(PlayerDataModuleTest, PropCountsAddUpUnderTheKindName) {
    EXPECT_EQ(PlayerDataModule::GetPropCount(game::PropType::Coin), 0);
    PlayerDataModule::AddPropCount(game::PropType::Coin, 5);
    PlayerDataModule::AddPropCount(game::PropType::Coin, -2);
    EXPECT_EQ(PlayerDataModule::GetPropCount(game::PropType::Coin), 3);
    EXPECT_EQ(PlayerDataModule::Decrypt(raw("Coin")), "Coin&3");
}

namespace {

// A device store that holds entries but cannot read them just now.
class UnreadableStore : public engine::Store {
public:
    // No value, but with the flag that the read failed, which sets this answer apart from a key
    // that is simply absent.
    Lookup lookup(std::string_view) const override { return {std::nullopt, true}; }
    bool set(std::string_view key, std::string_view) override {
        // Remembers the key of each attempted write, so the test can show that there was none.
        written.emplace_back(key);
        return true;
    }
    bool remove(std::string_view) override { return false; }
    bool contains(std::string_view) const override { return true; }
    std::vector<std::string> keys() const override { return {}; }

    mutable std::vector<std::string> written;
};

} // namespace

// An absent key gets its default saved on the first read. Doing so after a failed read would
// replace values that are still there, so the defaults are returned here but not written.
TEST(PlayerDataModule, StoreThatCannotBeReadIsNeverOverwrittenWithDefaults) {
    engine::Runtime rt;
    auto store = std::make_unique<UnreadableStore>();
    // The plain pointer is taken before the store moves into the runtime, which owns it from then
    // on.
    UnreadableStore* unreadable = store.get();
    rt.setStore(std::move(store));
    PlayerDataModule::Configure({kKey, kIv});
    EXPECT_EQ(PlayerDataModule::GetInt("player_model_money", 0), 0);
    EXPECT_EQ(PlayerDataModule::GetString(PlayerDataKey::Player_GunList, "1"), "1");
    EXPECT_TRUE(unreadable->written.empty());
}

// The module's name differs from its class name, so renaming one must not be taken to change the
// other.
TEST(PlayerDataModule, AnswersToItsModuleName) {
    EXPECT_EQ(PlayerDataModule().GetName(), "PropDataModule");
}

// Enum names double as the keys of saved entries, so renaming an enumerator would leave the values
// saved under its old name behind.
TEST(PlayerDataKey, NamesAreTheStoreKeys) {
    EXPECT_EQ(game::ToString(PlayerDataKey::AddCoin_Free_5), "AddCoin_Free_5");
    EXPECT_EQ(game::ToString(PlayerDataKey::player_max_level_11_18_1), "player_max_level_11_18_1");
    EXPECT_EQ(game::ToString(PlayerDataKey::Player_Week_Reward_, 2), "Player_Week_Reward_2");
    // Walks the values from 0 up to the count, so the enum must stay without gaps for the names to
    // convert back.
    for (int i = 0; i < game::kPlayerDataKeyCount; ++i) {
        const auto key = static_cast<PlayerDataKey>(i);
        EXPECT_EQ(game::PlayerDataKeyFromName(game::ToString(key)), key) << i;
    }
    // Some saved entries, the coins among them, use a plain text key with no enumerator; such a
    // name gives no value.
    EXPECT_FALSE(game::PlayerDataKeyFromName("player_model_money").has_value());
}
