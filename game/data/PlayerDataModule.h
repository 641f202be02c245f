#pragma once

#include "game/data/PlayerDataKey.h"
#include "game/data/PropType.h"
#include "game/frame/Module.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace game {

struct PlayerStoreSettings;

// The only way the game reads and writes the player's saved progress. Every value is kept in the
// device store under its key as Base64 of DES-CBC (PKCS #7) over "key&value", so a value cannot be
// read in the clear, edited, or copied to another key without the read noticing. A read of an absent
// key returns its default and saves it. A read whose entry fails the check (moved from another key,
// edited, not deciphering, saved with other settings) or cannot be read reports it in the error log
// and returns the key's fallback (StoredFallback, listed beside the keys), which gains nothing; the
// entry is never accepted and never written over: writes to that key are refused for the rest of the
// run, so the saved value stays exactly as it is on disk.
class PlayerDataModule : public DataModule {
public:
    static constexpr std::string_view SEPARATOR = "&";
    // The entry saved with every save, enciphered like any other, by which a start with other store
    // settings is recognised before anything is read or written.
    static constexpr std::string_view kSaveCheckKey = "SaveCheck";

    // Hands the cipher settings to the store (done once at start-up; a first use without it reads
    // them from the resources). Throws StoreSettingsError for unusable settings.
    static void Configure(const PlayerStoreSettings& settings);
    // Start-up's check of the save, after Configure and before anything else reads or writes it: a
    // save written with other cipher settings (its check entry, or else every one of its values, fails)
    // throws StoreSettingsError naming the settings to check, leaving the save as it is. A new save, or
    // one from before the check entry, gets its check entry now.
    static void OpenSave();
    // Forgets the cipher settings and what this run learnt about the store's entries, as before
    // the first start: the next start configures and opens its save again.
    static void Release();

    // Each returns false when the value was not saved (logged): the entry failed its check in this run
    // and is kept, or the device refused the write.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static bool HasKey(std::string_view key);

    // Moves on whenever a saved value may read otherwise than before: a write through the store
    // (made or refused), other cipher settings, or another store in use. A part of the game that
    // keeps a saved value in memory reads it again only once the stamp differs from the one it read
    // it at, so an unchanged value costs no deciphering.
    struct Stamp {
        uint64_t store = 0;
        uint64_t writes = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp ChangeStamp();
    // The entry of `key` failed its check (or could not be read) in this run, so every read gives the
    // key's fallback, which may follow the clock: such a value is not to be kept in memory.
    static bool ReadsFallback(std::string_view key);
    // Why the value of `key` the run holds is not what the device keeps: the save cannot be written at
    // all, its entry failed its check, or its last write was refused. Empty when it is saved.
    static std::string WhyNotSaved(std::string_view key);

    // The same, keyed by a member of PlayerDataKey (use ToString(key, n) for the numbered keys).
    static bool SetInt(PlayerDataKey key, int value) { return SetInt(ToString(key), value); }
    static bool SetString(PlayerDataKey key, std::string_view value) {
        return SetString(ToString(key), value);
    }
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
    // The stored value text of `key` after its check; `defaultValue` (saved) when absent; the key's
    // fallback when the entry fails its check or cannot be read.
    static std::string CheckKey(std::string_view key, std::string_view defaultValue);
    static bool Write(std::string_view key, std::string_view valueText);
};

// A saved value (an int or a text) kept in memory: read through the store on first use and again
// only once something was saved since (or the store changed), so a clock that looks at it every
// second deciphers nothing while nothing was saved. A value standing in for a failed entry is read
// every time, as its fallback may follow the clock.
template <typename T> class KeptValue {
public:
    KeptValue(PlayerDataKey key, T defaultValue) : m_key(key), m_default(std::move(defaultValue)) {}

    const T& Get() const {
        if (!m_known || m_stamp != PlayerDataModule::ChangeStamp()) {
            if constexpr (std::is_same_v<T, int>) {
                m_value = PlayerDataModule::GetInt(m_key, m_default);
            } else {
                m_value = PlayerDataModule::GetString(m_key, m_default);
            }
            // A read may save the default of an absent entry, which moves the stamp on.
            m_stamp = PlayerDataModule::ChangeStamp();
            m_known = !PlayerDataModule::ReadsFallback(ToString(m_key));
        }
        return m_value;
    }

private:
    PlayerDataKey m_key;
    T m_default;
    mutable T m_value{};
    mutable bool m_known = false;
    mutable PlayerDataModule::Stamp m_stamp;
};

} // namespace game
