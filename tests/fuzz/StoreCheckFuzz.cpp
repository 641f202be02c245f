// Any text as the saved value of the game's keys: deciphering never goes wrong, and a read accepts a
// value only when the text deciphers to that very key, "&" and the value. A value enciphered for one
// key and copied to another (the seeds are real saved values) is never accepted there.
#include "FuzzCheck.h"
#include "FuzzRuntime.h"

#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerStoreSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Keys of every kind the game saves: stats, flags, clocks, lists, volumes, prices.
constexpr std::array<std::string_view, 12> kKeys = {
    "player_model_money", "player_model_spirit", "player_max_level_11_18_1",
    "Player_GunList",     "Player_sandanqiang",  "timeward_starttime",
    "game_setting_music", "MusicVolume",         "coin_5000",
    "Player_Gun_Level_3", "player_model_",       "Player_Week_Reward_0",
};
constexpr std::string_view kDefault = "fuzz-default";

// What each key reads as when its saved text is not a value at all, learnt on a store of its own: a
// key whose entry failed its check is held for the rest of its store's run.
std::map<std::string_view, std::string> fallbacks() {
    fuzz_support::FuzzRuntime probe;
    game::PlayerDataModule::Configure(game::PlayerStoreSettings::Load(probe.runtime().resources()));
    std::map<std::string_view, std::string> out;
    for (std::string_view key : kKeys) {
        probe.runtime().store().set(key, "not a saved value");
        out[key] = game::PlayerDataModule::GetString(key, kDefault);
    }
    return out;
}

struct Store {
    std::map<std::string_view, std::string> fallback = fallbacks();
    fuzz_support::FuzzRuntime fuzz;
    game::PlayerStoreSettings settings = game::PlayerStoreSettings::Load(fuzz.runtime().resources());
    engine::DesCbc cipher = engine::DesCbc::fromText(settings.key, settings.iv);

    Store() { game::PlayerDataModule::Configure(settings); }

    // The plain text of a saved value, worked out apart from the store.
    std::optional<std::string> decipher(std::string_view saved) const {
        const auto bytes = engine::base64Decode(saved);
        if (!bytes) {
            return std::nullopt;
        }
        const auto plain = cipher.decrypt(*bytes);
        if (!plain) {
            return std::nullopt;
        }
        return std::string(plain->begin(), plain->end());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Store store;
    const std::string_view saved(reinterpret_cast<const char*>(data), size);

    const std::optional<std::string> plain = store.decipher(saved);
    const std::string deciphered = game::PlayerDataModule::Decrypt(saved);
    FUZZ_CHECK(deciphered == plain.value_or(""), "Decrypt gave '{}' where the cipher gives '{}'", deciphered,
               plain.value_or("<nothing>"));
    if (plain) {
        FUZZ_CHECK(game::PlayerDataModule::Decrypt(game::PlayerDataModule::Encrypt(*plain)) == *plain,
                   "'{}' does not survive enciphering and deciphering", *plain);
    }

    for (std::string_view key : kKeys) {
        // A key an earlier input's entry failed for is held: it reads as its stand-in for the run.
        const bool held = !game::PlayerDataModule::WhyNotSaved(key).empty();
        store.fuzz.runtime().store().set(key, saved);
        const std::string read = game::PlayerDataModule::GetString(key, kDefault);
        const std::string prefix = std::string(key) + "&";
        if (plain && plain->starts_with(prefix) && !held) {
            FUZZ_CHECK(read == plain->substr(prefix.size()), "{}: its own value '{}' read as '{}'", key,
                       plain->substr(prefix.size()), read);
        } else {
            // The default asked for, or the key's answer for a value it cannot trust.
            FUZZ_CHECK(read == kDefault || read == store.fallback[key],
                       "{}: accepted '{}' from a text that deciphers to '{}'", key, read,
                       plain.value_or("<nothing>"));
        }
    }
    return 0;
}
