#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace game {

// Raised when the settings of the protected store are missing or unusable; the message names the
// setting and what to do, never the secret itself.
class StoreSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two texts that encipher every saved value: the DES key and the initialisation vector, eight
// ASCII characters each, the same for every entry and every install. They come from the resource
// "config/store" ({"key": "...", "iv": "..."}); the environment variables STEELCOVER_STORE_KEY and
// STEELCOVER_STORE_IV override them.
struct PlayerStoreSettings {
    static constexpr const char* kResource = "config/store";
    static constexpr const char* kKeyVariable = "STEELCOVER_STORE_KEY";
    static constexpr const char* kIvVariable = "STEELCOVER_STORE_IV";

    std::string key;
    std::string iv;
    // Where each text came from, for messages (never the text itself); empty when handed over directly.
    std::string keySource;
    std::string ivSource;

    // Reads the resource, applies the environment and checks both texts. Throws StoreSettingsError.
    static PlayerStoreSettings Load(const engine::Resources& resources);
    // Throws StoreSettingsError naming `where` when `text` is not eight printable ASCII characters.
    static void Check(std::string_view text, std::string_view where);
};

} // namespace game
