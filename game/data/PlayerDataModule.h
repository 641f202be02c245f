#pragma once

#include "game/data/PlayerDataKey.h"
#include "game/data/PropType.h"
#include "game/frame/Module.h"

#include <string>
#include <string_view>

namespace game {

struct PlayerStoreSettings;

// The only way the game reads and writes the player's saved progress. Every value is kept in the
// device store under its key as Base64 of DES-CBC (PKCS #7) over "key&value", so a value cannot be
// read in the clear, edited, or copied to another key without the read noticing. A read of an absent
// key returns its default and saves it. A read whose entry fails the check (moved from another key,
// edited, not deciphering) reports it in the error log and is treated as absent: the default is
// returned and saved in its place - a moved or edited value is never accepted.
class PlayerDataModule : public DataModule {
public:
    static constexpr std::string_view SEPARATOR = "&";

    // Hands the cipher settings to the store (done once at start-up; a first use without it reads
    // them from the resources). Throws StoreSettingsError for unusable settings.
    static void Configure(const PlayerStoreSettings& settings);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static bool HasKey(std::string_view key);

    // The same, keyed by a member of PlayerDataKey (use ToString(key, n) for the numbered keys).
    static void SetInt(PlayerDataKey key, int value) { SetInt(ToString(key), value); }
    static void SetString(PlayerDataKey key, std::string_view value) { SetString(ToString(key), value); }
    static int GetInt(PlayerDataKey key, int defaultValue) { return GetInt(ToString(key), defaultValue); }
    static std::string GetString(PlayerDataKey key, std::string_view defaultValue) {
        return GetString(ToString(key), defaultValue);
    }

    // Item counts under the PropType member name.
    static int GetPropCount(PropType type);
    static void AddPropCount(PropType type, int count);

    // The stored text of a plain entry text, and back. Decrypt yields "" for text that does not
    // decipher (with a debug line), which no key matches.
    static std::string Encrypt(std::string_view plain);
    static std::string Decrypt(std::string_view stored);

    // Texts of values as the store keeps them.
    static std::string IntText(int value);
    static std::string FloatText(float value);

    // The data-module contract; the store is static, so the module is never registered and
    // listens to nothing.
    std::string GetName() const override;
    void SubscribeEvents(EventSystem&) override {}
    void HandleEvent(const EventObject&) override {}

private:
    // The stored value text of `key` after its check, or `defaultValue` (saved) when absent or rejected.
    static std::string CheckKey(std::string_view key, std::string_view defaultValue);
    static void Write(std::string_view key, std::string_view valueText);
};

} // namespace game
