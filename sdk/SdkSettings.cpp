/*
 * Builds the SDK settings from a JSON resource, lets environment variables replace single values,
 * then checks the two payment fields and logs the problems collected on the way. Load does this
 * work and returns a value, while Get, Reload and Release manage the one cached copy. Get loads
 * only when the cache is empty, so a changed file or environment shows up only after Reload or
 * Release.
 */
#include "sdk/SdkSettings.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>

namespace sdk {

namespace {

constexpr const char* kFile = "config/sdk.json";

// The slot is a function's static, so it is built on first use. A null pointer means the settings
// were not read yet, or were released.
std::unique_ptr<SdkSettings>& current() {
    static std::unique_ptr<SdkSettings> settings;
    return settings;
}

// A variable that is set but empty gives an empty string, not nullopt, so it still overrides the
// file's value.
std::optional<std::string> environment(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// Reads a string member at /section/field; a wrong type is an error, a missing one is left empty.
void readString(const nlohmann::json& root, const char* section, const char* field, std::string& out,
                std::vector<std::string>& errors) {
    // Each level is tested before it is indexed, because operator[] on a const JSON object
    // requires the key to exist.
    if (!root.contains(section) || !root[section].is_object() || !root[section].contains(field)) {
        return;
    }
    const nlohmann::json& value = root[section][field];
    if (!value.is_string()) {
        errors.push_back(fmt::format("{}: \"{}.{}\" must be a text in double quotes; fix the file", kFile,
                                     section, field));
        return;
    }
    out = value.get<std::string>();
}

} // namespace

bool IsSecureServiceHost(const std::string& host) {
    constexpr std::string_view scheme = "https://";
    if (host.size() <= scheme.size() || host.compare(0, scheme.size(), scheme) != 0) {
        return false;
    }
    for (size_t i = scheme.size(); i < host.size(); ++i) {
        // std::isalnum is undefined for negative values other than EOF, which a plain char can
        // hold for non-ASCII bytes, so the character is made unsigned first.
        const unsigned char c = static_cast<unsigned char>(host[i]);
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':')) {
            return false; // no path, query, user info or blanks: only the host and a port
        }
    }
    return host[scheme.size()] != '.' && host[scheme.size()] != ':';
}

bool IsPaymentGameId(const std::string& id) {
    if (id.size() != 4) {
        return false;
    }
    for (char c : id) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool SdkSettings::paymentValid() const {
    return IsSecureServiceHost(paymentHost) && IsPaymentGameId(paymentGameId);
}

SdkSettings SdkSettings::Load(const engine::Resources& resources) {
    SdkSettings s;
    const std::optional<std::string> text = resources.loadText("config/sdk");
    if (!text) {
        s.errors.push_back(
            fmt::format("{} is missing from the resources; payments stay unavailable until it is "
                        "restored",
                        kFile));
    } else {
        // With exceptions turned off, a syntax error gives a discarded value instead of a throw,
        // and the next test catches it.
        const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            s.errors.push_back(
                fmt::format("{} is not a JSON object; payments stay unavailable until the file is "
                            "fixed",
                            kFile));
        } else {
            readString(root, "payment", "host", s.paymentHost, s.errors);
            readString(root, "payment", "gameId", s.paymentGameId, s.errors);
            readString(root, "ads", "appKey", s.adsAppKey, s.errors);
            readString(root, "analytics", "appKey", s.analyticsAppKey, s.errors);
            if (root.contains("ads") && root["ads"].is_object() && root["ads"].contains("loadSeconds")) {
                const nlohmann::json& v = root["ads"]["loadSeconds"];
                // Both ends are allowed: 0 and 600 pass, while 600.5 is reported and the default
                // of 1 second stays.
                if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 600) {
                    s.adLoadSeconds = v.get<float>();
                } else {
                    s.errors.push_back(
                        fmt::format("{}: \"ads.loadSeconds\" must be a number of seconds from 0 to "
                                    "600; using {}",
                                    kFile, s.adLoadSeconds));
                }
            }
            if (root.contains("sandboxStore") && root["sandboxStore"].is_object()) {
                const nlohmann::json& store = root["sandboxStore"];
                readString(root, "sandboxStore", "currency", s.sandboxCurrency, s.errors);
                if (store.contains("prices") && store["prices"].is_object()) {
                    for (const auto& [id, price] : store["prices"].items()) {
                        if (price.is_number() && price.get<double>() >= 0) {
                            s.sandboxPrices[id] = price.get<double>();
                        } else {
                            // A rejected price does not end the loop, so the other products keep
                            // theirs.
                            s.errors.push_back(
                                fmt::format("{}: \"sandboxStore.prices.{}\" must be a price of 0 "
                                            "or more; the product is left out of the sandbox store",
                                            kFile, id));
                        }
                    }
                }
            }
        }
    }

    // The overrides come after the file and before the checks, so a value from the environment is
    // held to the same rules as one from the file. It can also stand in for a missing file, though
    // the error about that file stays in the list.
    if (auto v = environment("STEELCOVER_PAY_HOST")) {
        s.paymentHost = *v;
    }
    if (auto v = environment("STEELCOVER_PAY_GAME_ID")) {
        s.paymentGameId = *v;
    }
    if (auto v = environment("STEELCOVER_ADS_APP_KEY")) {
        s.adsAppKey = *v;
    }
    if (auto v = environment("STEELCOVER_ANALYTICS_APP_KEY")) {
        s.analyticsAppKey = *v;
    }

    if (!IsSecureServiceHost(s.paymentHost)) {
        s.errors.push_back(
            fmt::format("payment host '{}' (\"payment.host\" in {} or STEELCOVER_PAY_HOST) is not a "
                        "secure address of the form https://host; payments stay unavailable",
                        s.paymentHost, kFile));
        // Cleared only after the message has quoted the rejected value. From here on a non-empty
        // host is one that passed the check, and the game id below is treated the same way.
        s.paymentHost.clear();
    }
    if (!IsPaymentGameId(s.paymentGameId)) {
        s.errors.push_back(
            fmt::format("payment game id '{}' (\"payment.gameId\" in {} or STEELCOVER_PAY_GAME_ID) "
                        "must be four decimal digits; payments stay unavailable",
                        s.paymentGameId, kFile));
        s.paymentGameId.clear();
    }
    for (const std::string& e : s.errors) {
        engine::logError("SDK settings: {}", e);
    }
    return s;
}

const SdkSettings& SdkSettings::Get() {
    if (!current()) {
        return Reload();
    }
    return *current();
}

void SdkSettings::Release() {
    current().reset();
}

const SdkSettings& SdkSettings::Reload() {
    // Load finishes before the old object is replaced and destroyed. References handed out by
    // earlier Get or Reload calls end here, so callers must fetch the settings again afterwards.
    current() = std::make_unique<SdkSettings>(Load(engine::resources()));
    return *current();
}

} // namespace sdk
