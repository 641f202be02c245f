/*
 * Checks how the SDK settings are put together from the shipped file, from environment variables
 * that override it, and from a broken file. The settings are held process-wide, so a changed
 * variable takes effect at the next Reload. Refused values must leave payments off and log an
 * error that names the variable or the rule, while keys must stay out of the log altogether.
 */
#include "SdkTestSupport.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>

using sdk_testing::SdkRun;

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    // The 1 lets setenv replace a value that is already set.
    ScopedEnv(const char* name, const char* value) : m_name(name) { ::setenv(name, value, 1); }
    ~ScopedEnv() {
        ::unsetenv(m_name);
        // Loads the settings again without the variable, so the override ends with the scope. Of
        // two objects in one scope the later one goes first, and its reload still sees the other's
        // variable; the last reload sees neither. A ScopedEnv is declared after the SdkRun so that
        // the runtime is still there for this.
        if (engine::Runtime::hasCurrent()) {
            sdk::SdkSettings::Reload();
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
};

} // namespace

TEST(SdkSettings, TheShippedSettingsConnectThePaymentServiceAndPriceEveryShopProduct) {
    SdkRun run;
    const sdk::SdkSettings& s = sdk::SdkSettings::Get();
    EXPECT_TRUE(s.errors.empty());
    EXPECT_TRUE(s.paymentValid());
    EXPECT_TRUE(sdk::IsPaymentGameId(s.paymentGameId));
    for (const char* id : {"coin_5000", "coin_50000", "coin_150000", "weekly_pack_499"}) {
        EXPECT_EQ(s.sandboxPrices.count(id), 1u) << id;
    }
    EXPECT_DOUBLE_EQ(s.sandboxPrices.at("coin_5000"), 0.99);
    EXPECT_DOUBLE_EQ(s.sandboxPrices.at("weekly_pack_499"), 4.99);
}

TEST(SdkSettings, TheEnvironmentOverridesTheFileAndBadValuesLeavePaymentsOff) {
    SdkRun run;
    {
        ScopedEnv host("STEELCOVER_PAY_HOST", "https://pay.test.example:8443");
        ScopedEnv game("STEELCOVER_PAY_GAME_ID", "4321");
        const sdk::SdkSettings& s = sdk::SdkSettings::Reload();
        EXPECT_EQ(s.paymentHost, "https://pay.test.example:8443");
        EXPECT_EQ(s.paymentGameId, "4321");
        EXPECT_TRUE(s.paymentValid());
    }
    {
        engine::LogCapture log;
        // Both values are refused at once, and each logs its own error: the host is http instead
        // of https, and 12a4 has four characters but one is a letter. The host then ends up empty,
        // so a bad override turns payments off and does not fall back to the file's host.
        ScopedEnv host("STEELCOVER_PAY_HOST", "http://pay.test.example");
        ScopedEnv game("STEELCOVER_PAY_GAME_ID", "12a4");
        const sdk::SdkSettings& s = sdk::SdkSettings::Reload();
        EXPECT_FALSE(s.paymentValid());
        EXPECT_TRUE(s.paymentHost.empty()) << "a refused value is not kept";
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "STEELCOVER_PAY_HOST"));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "four decimal digits"));
    }
}

TEST(SdkSettings, KeysAreNeverWrittenToTheLog) {
    SdkRun run;
    // Both keys, and the token passed below, end in 0042, so one search finds any of them in a
    // line.
    ScopedEnv ads("STEELCOVER_ADS_APP_KEY", "k3y-ads-0042");
    ScopedEnv analytics("STEELCOVER_ANALYTICS_APP_KEY", "k3y-analytics-0042");
    engine::LogCapture log;
    sdk::SdkSettings::Reload();
    EXPECT_EQ(sdk::SdkSettings::Get().adsAppKey, "k3y-ads-0042");
    // The run started the layer before the capture began, so the start is called again here to
    // have what it writes checked as well.
    sdk::SdkIntegrateManager::Initialize();
    sdk::MarrowPurchaseUtils::InitPurchaseSDK("https://pay.example.com/globalpay/gpPay?protocolVer=", "", "0",
                                              "[]", "1001", "t0ken-0042", nullptr);
    // With no captured line the loop below would pass without checking anything.
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("0042"), std::string::npos) << line.text;
    }
}

TEST(SdkSettings, AMalformedFileIsReportedByNameAndLeavesPaymentsOff) {
    testing_support::TempDir root;
    std::filesystem::create_directories(root.path() / "config");
    // The braces never close, so the text cannot be parsed at all. The temporary stream is closed
    // at the end of this statement, so the file is complete before Load reads it.
    std::ofstream(root.path() / "config" / "sdk.json") << "{ \"payment\": { \"host\": 42 ";
    engine::LogCapture log;
    const sdk::SdkSettings s = sdk::SdkSettings::Load(engine::Resources({root.path()}));
    EXPECT_FALSE(s.paymentValid());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "config/sdk.json is not a JSON object"));
}

TEST(SdkSettings, OnlyASecureHostWithoutPathIsAPaymentHost) {
    // A port may follow the host. A path, user name, query or space is refused, and so are plain
    // http, a missing scheme and a scheme with no host after it.
    const std::pair<const char*, bool> cases[] = {
        {"https://pay.example.com", true},
        {"https://pay.example.com:8443", true},
        {"http://pay.example.com", false},
        {"https://", false},
        {"https://pay.example.com/x", false},
        {"https://user@pay.example.com", false},
        {"https://pay.example.com?a=1", false},
        {"https://pay example.com", false},
        {"pay.example.com", false},
        {"", false},
    };
    for (const auto& [host, ok] : cases) {
        EXPECT_EQ(sdk::IsSecureServiceHost(host), ok) << host;
    }
}
