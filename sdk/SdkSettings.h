#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace sdk {

// Configuration of the maker's SDK layer: where the payment service lives, the game's id there and
// the SDK keys. Read from "config/sdk" (assets/config/sdk.json); the environment overrides single
// values:
//   STEELCOVER_PAY_HOST, STEELCOVER_PAY_GAME_ID, STEELCOVER_ADS_APP_KEY, STEELCOVER_ANALYTICS_APP_KEY.
// Keys are never written to a log.
struct SdkSettings {
    std::string paymentHost;   // "https://host[:port]" with no path
    std::string paymentGameId; // the game's id at the payment service, four decimal digits
    std::string adsAppKey;
    std::string analyticsAppKey;
    float adLoadSeconds = 1.0f; // how long a simulated advert takes to become ready
    std::string sandboxCurrency = "USD";
    std::map<std::string, double> sandboxPrices; // product id -> price in sandboxCurrency

    // Problems found while reading, each naming the file, the field and what to do.
    std::vector<std::string> errors;
    bool paymentValid() const;

    // Reads the file and the environment. Problems are logged once and kept in `errors`; a field
    // that is wrong keeps its empty value (payments then stay unavailable), never a built-in value.
    static SdkSettings Load(const engine::Resources& resources);
    // The settings of this run, read on first use from the current runtime's resources.
    static const SdkSettings& Get();
    // Reads them again (after a change of the environment or of the resource roots).
    static const SdkSettings& Reload();
    // Forgets them: the next Get reads them again.
    static void Release();
};

// True for "https://host" or "https://host:port" with nothing after the host.
bool IsSecureServiceHost(const std::string& host);
// True for exactly four decimal digits.
bool IsPaymentGameId(const std::string& id);

} // namespace sdk
