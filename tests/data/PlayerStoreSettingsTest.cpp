/*
 * Checks where the store settings come from and how unusable ones are refused. The tests write
 * config/store.json below a temporary resource root and load it, and an environment variable
 * replaces just the field it stands for. An error has to name the setting at fault without
 * repeating its value.
 */
#include "game/data/PlayerStoreSettings.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using game::PlayerStoreSettings;
using game::StoreSettingsError;
using testing_support::TempDir;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object. Copying is
    // deleted because a copy's destructor would unset the variable too early.
    ScopedEnv(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
};

class PlayerStoreSettingsTest : public ::testing::Test {
protected:
    void write(const std::string& json) {
        std::filesystem::create_directories(dir.path() / "config");
        std::ofstream(dir.path() / "config" / "store.json") << json;
    }
    std::string errorOf() {
        try {
            PlayerStoreSettings::Load(resources);
        } catch (const StoreSettingsError& e) {
            return e.what();
        }
        // This marker contains none of the expected fragments, so a load that wrongly succeeds
        // fails the search.
        return "<no error>";
    }

    TempDir dir;
    engine::Resources resources{{dir.path()}};
};

} // namespace

TEST_F(PlayerStoreSettingsTest, ShippedSettingsAreUsable) {
    engine::Resources shipped{{std::filesystem::path(SC_SOURCE_DIR) / "assets"}};
    const PlayerStoreSettings s = PlayerStoreSettings::Load(shipped);
    EXPECT_EQ(s.key.size(), 8u);
    EXPECT_EQ(s.iv.size(), 8u);
}

TEST_F(PlayerStoreSettingsTest, EnvironmentOverridesTheFile) {
    write(R"({"key": "FileKey1", "iv": "FileIv01"})");
    EXPECT_EQ(PlayerStoreSettings::Load(resources).key, "FileKey1");
    ScopedEnv key(PlayerStoreSettings::kKeyVariable, "EnvKey01");
    const PlayerStoreSettings s = PlayerStoreSettings::Load(resources);
    EXPECT_EQ(s.key, "EnvKey01");
    EXPECT_EQ(s.iv, "FileIv01");
    ScopedEnv iv(PlayerStoreSettings::kIvVariable, "EnvIv001");
    EXPECT_EQ(PlayerStoreSettings::Load(resources).iv, "EnvIv001");
}

TEST_F(PlayerStoreSettingsTest, UnusableSettingsNameTheSettingButNotTheSecret) {
    // No file has been written yet at this point.
    EXPECT_NE(errorOf().find("missing"), std::string::npos);
    // The unusable text values begin with "Secret", so one search finds a leaked value. The é case
    // has 7 characters but 8 bytes in UTF-8, so counting bytes alone would let it through; the tab
    // case has exactly 8 characters.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not a JSON object"},
        {R"({"iv": "FileIv01"})", "no text field \"key\""},
        {R"({"key": 12345678, "iv": "FileIv01"})", "no text field \"key\""},
        {R"({"key": "Secret7", "iv": "FileIv01"})", "exactly 8 ASCII characters, it has 7"},
        {R"({"key": "Secret\u00e9", "iv": "FileIv01"})", "printable ASCII"},
        {R"({"key": "Secret\t1", "iv": "FileIv01"})", "printable ASCII"},
        {R"({"key": "FileKey1", "iv": "SecretIv9"})", "the field \"iv\""},
    };
    for (const auto& [json, expected] : cases) {
        write(json);
        const std::string error = errorOf();
        EXPECT_NE(error.find(expected), std::string::npos) << json << " -> " << error;
        EXPECT_EQ(error.find("Secret"), std::string::npos) << error;
    }
    // The file is now valid, so the error can only come from the variable and must name that
    // instead of the field.
    write(R"({"key": "FileKey1", "iv": "FileIv01"})");
    ScopedEnv key(PlayerStoreSettings::kKeyVariable, "SecretTooLong");
    const std::string error = errorOf();
    EXPECT_NE(error.find(PlayerStoreSettings::kKeyVariable), std::string::npos);
    EXPECT_EQ(error.find("Secret"), std::string::npos);
}
