// Any text as the game's settings: as the SDK settings file and as the store settings file, each read
// into usable values or refused with a message naming the file; and, line by line, as the saved texts
// of the music, sound and vibration switches, which read as on exactly for a number above 0 and keep
// what the settings page sets.
#include "FuzzCheck.h"
#include "FuzzRuntime.h"

#include "engine/resources/Resources.h"
#include "game/audio/SettingDataModel.h"
#include "game/data/PlayerDataKey.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"
#include "sdk/SdkSettings.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

struct Settings {
    Settings() {
        // The files alone decide here.
        for (const char* variable :
             {"STEELCOVER_PAY_HOST", "STEELCOVER_PAY_GAME_ID", "STEELCOVER_ADS_APP_KEY",
              "STEELCOVER_ANALYTICS_APP_KEY", game::PlayerStoreSettings::kKeyVariable,
              game::PlayerStoreSettings::kIvVariable}) {
            unsetenv(variable);
        }
        game::PlayerDataModule::Configure(shipped);
    }
    fuzz_support::FuzzRuntime fuzz;
    game::PlayerStoreSettings shipped = game::PlayerStoreSettings::Load(fuzz.runtime().resources());
};

bool printableAscii8(const std::string& text) {
    if (text.size() != 8) {
        return false;
    }
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

void checkSdkSettings(Settings& s, std::string_view text) {
    s.fuzz.overlay("config/sdk.json", text);
    const sdk::SdkSettings read = sdk::SdkSettings::Load(s.fuzz.runtime().resources());
    FUZZ_CHECK(read.paymentHost.empty() || sdk::IsSecureServiceHost(read.paymentHost),
               "payment host '{}' kept", read.paymentHost);
    FUZZ_CHECK(read.paymentGameId.empty() || sdk::IsPaymentGameId(read.paymentGameId),
               "payment game id '{}' kept", read.paymentGameId);
    FUZZ_CHECK(read.adLoadSeconds >= 0 && read.adLoadSeconds <= 600, "advert load time {} s kept",
               read.adLoadSeconds);
    for (const auto& [id, price] : read.sandboxPrices) {
        FUZZ_CHECK(std::isfinite(price) && price >= 0, "sandbox price {} kept for '{}'", price, id);
    }
    for (const std::string& error : read.errors) {
        FUZZ_CHECK(error.find("config/sdk.json") != std::string::npos, "an error naming no file: {}", error);
    }
}

void checkStoreSettings(Settings& s, std::string_view text) {
    s.fuzz.overlay("config/store.json", text);
    try {
        const game::PlayerStoreSettings read = game::PlayerStoreSettings::Load(s.fuzz.runtime().resources());
        FUZZ_CHECK(printableAscii8(read.key) && printableAscii8(read.iv), "unusable store settings accepted");
        try {
            game::PlayerDataModule::Configure(read);
        } catch (const game::StoreSettingsError& e) {
            FUZZ_CHECK(std::string_view(e.what()).find("encipher") != std::string_view::npos,
                       "refused for another reason than the cipher: {}", e.what());
        }
        game::PlayerDataModule::Configure(s.shipped);
    } catch (const game::StoreSettingsError& e) {
        FUZZ_CHECK(std::string_view(e.what()).find("config/store.json") != std::string_view::npos,
                   "a refusal naming no file: {}", e.what());
    }
    s.fuzz.removeOverlay("config/store.json");
}

// On exactly when the saved text is a whole number above 0 that an int holds; a text that is no such
// number reads as 0, so off.
void checkSwitch(const std::string& saved, bool on) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(saved.c_str(), &end, 10);
    const bool canonical =
        !saved.empty() && errno == 0 && end == saved.c_str() + saved.size() && std::to_string(value) == saved;
    if (canonical) {
        const bool fits =
            value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        FUZZ_CHECK(on == (fits && value > 0), "the switch saved as '{}' reads as {}", saved,
                   on ? "on" : "off");
    } else if (saved.find_first_of("0123456789") == std::string::npos) {
        FUZZ_CHECK(!on, "the switch saved as '{}', no number, reads as on", saved);
    }
}

void checkSwitches(std::string_view text) {
    constexpr std::array<game::PlayerDataKey, 3> keys = {game::PlayerDataKey::game_setting_music,
                                                         game::PlayerDataKey::game_setting_sound,
                                                         game::PlayerDataKey::game_setting_vibrate};
    std::array<std::string, 3> saved;
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t end = std::min(text.find('\n'), text.size());
        saved[i] = std::string(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        game::PlayerDataModule::SetString(keys[i], saved[i]);
    }
    game::SettingDataModel model;
    checkSwitch(saved[0], model.music);
    checkSwitch(saved[1], model.sound);
    checkSwitch(saved[2], model.vibrate);
    // The settings page turns each switch over; the next start reads what it set.
    model.SetMusic(!model.music);
    model.SetSound(!model.sound);
    model.SetVibrate(!model.vibrate);
    const game::SettingDataModel restarted;
    FUZZ_CHECK(restarted.music == model.music && restarted.sound == model.sound &&
                   restarted.vibrate == model.vibrate,
               "the switches set on the page do not survive a restart");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Settings settings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkSdkSettings(settings, text);
    checkStoreSettings(settings, text);
    checkSwitches(text);
    return 0;
}
