#include "game/data/PlayerDataModule.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"
#include "game/data/PlayerPrefabData.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/DataNames.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

namespace game {

namespace {

std::optional<engine::DesCbc>& cipherSlot() {
    static std::optional<engine::DesCbc> cipher;
    return cipher;
}

const engine::DesCbc& cipher() {
    if (!cipherSlot()) {
        PlayerDataModule::Configure(PlayerStoreSettings::Load(engine::resources()));
    }
    return *cipherSlot();
}

// Where the cipher texts in use came from, for the start-up check's message.
struct SettingSources {
    std::string key;
    std::string iv;
};

SettingSources& sources() {
    static SettingSources s;
    return s;
}

// What this run learnt about the entries of the store in use.
struct RunState {
    uint64_t store = 0; // the serial of the store it is about
    // Entries that failed their check (or could not be read): never written in this run.
    std::set<std::string, std::less<>> held;
    // Keys whose last write the device refused.
    std::set<std::string, std::less<>> unsaved;
};

// Every write attempt and every change of settings, for ChangeStamp.
uint64_t& writeCount() {
    static uint64_t count = 0;
    return count;
}

RunState& lastRunState() {
    static RunState state;
    return state;
}

// The state for the store in use; a new store (a new run, or a new runtime in tests) starts afresh.
RunState& runState() {
    RunState& state = lastRunState();
    const uint64_t current = engine::store().serial();
    if (state.store != current) {
        state = RunState{};
        state.store = current;
    }
    return state;
}

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whole numbers as the store writes them: optional white space around, an optional sign.
template <typename T> std::optional<T> parseNumber(std::string_view text, std::string& why) {
    std::string_view digits = trimmed(text);
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    T value{};
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        why = "out of range";
        return std::nullopt;
    }
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        why = "not in a number format";
        return std::nullopt;
    }
    return value;
}

// The value text of a stored entry when it deciphers to `key`, "&" and the value; nothing otherwise.
std::optional<std::string> checkedValue(std::string_view key, std::string_view stored) {
    if (stored.empty()) {
        return std::nullopt; // the game never saves an empty text
    }
    const std::string plain = PlayerDataModule::Decrypt(stored);
    const size_t separator = plain.find(PlayerDataModule::SEPARATOR);
    if (separator == std::string::npos || std::string_view(plain).substr(0, separator) != key) {
        return std::nullopt;
    }
    return plain.substr(separator + PlayerDataModule::SEPARATOR.size());
}

// The fallback listed for a store key; keys of other parts of the game (volumes, store prices) give
// the caller's default.
StoredFallback fallbackOf(std::string_view key) {
    if (const auto member = PlayerDataKeyOfStoreKey(key)) {
        return FallbackOf(*member);
    }
    if (const auto stat = PlayerPrefabDataOfStoreKey(key)) {
        return FallbackOf(*stat);
    }
    if (key == ToString(PropType::Coin)) {
        return StoredFallback::Value("0");
    }
    return StoredFallback::CallerDefault();
}

constexpr std::string_view kSaveCheckText = "Steel Cover saved game";

} // namespace

void PlayerDataModule::Configure(const PlayerStoreSettings& settings) {
    PlayerStoreSettings::Check(settings.key, "the store key");
    PlayerStoreSettings::Check(settings.iv, "the store initialisation vector");
    try {
        cipherSlot().emplace(engine::DesCbc::fromText(settings.key, settings.iv));
    } catch (const std::invalid_argument& e) {
        throw StoreSettingsError(std::string("the store settings cannot encipher: ") + e.what());
    }
    sources() = {settings.keySource, settings.ivSource};
    // What was learnt with other settings no longer holds.
    lastRunState() = RunState{};
    ++writeCount();
}

void PlayerDataModule::Release() {
    cipherSlot().reset();
    sources() = {};
    lastRunState() = RunState{};
}

void PlayerDataModule::OpenSave() {
    engine::Store& store = engine::store();
    ++writeCount();
    runState() = RunState{store.serial(), {}, {}};
    const std::string expected =
        std::string(kSaveCheckKey) + std::string(SEPARATOR) + std::string(kSaveCheckText);
    const engine::Store::Lookup check = store.lookup(kSaveCheckKey);
    if (check.failed) {
        return; // the store cannot be read now; every read of this run leaves its entry alone
    }
    if (check.value && Decrypt(*check.value) == expected) {
        return; // written with the settings in use
    }
    int saved = 0;
    int readable = 0;
    for (const std::string& key : store.keys()) {
        if (key == kSaveCheckKey) {
            continue;
        }
        ++saved;
        const engine::Store::Lookup entry = store.lookup(key);
        if (entry.value && checkedValue(key, *entry.value)) {
            ++readable;
        }
    }
    if (readable == 0 && (saved > 0 || check.value)) {
        // With the right key but another vector only the first block deciphers wrongly.
        std::string hint;
        if (check.value) {
            const std::string plain = Decrypt(*check.value);
            const size_t block = engine::DesCbc::kBlockSize;
            if (plain.size() == expected.size() && plain.substr(block) == expected.substr(block)) {
                hint = " (the key matches; the vector differs)";
            }
        }
        const SettingSources& from = sources();
        const std::string inUse = from.key.empty() ? std::string()
                                                   : " The key in use comes from " + from.key +
                                                         ", the vector from " + from.iv + ".";
        const std::filesystem::path folder = engine::Runtime::current().dataDir();
        throw StoreSettingsError(
            "the saved game" + (folder.empty() ? std::string() : " in " + folder.string()) +
            " was written with other store settings: none of its " + std::to_string(saved) +
            " saved values can be read with the key and vector in use" + hint + "." + inUse +
            " Check the environment variables " + PlayerStoreSettings::kKeyVariable + " and " +
            PlayerStoreSettings::kIvVariable + " and the fields \"key\" and \"iv\" of assets/" +
            PlayerStoreSettings::kResource +
            ".json: they must be the texts the save was written with. Nothing in the save was changed.");
    }
    if (check.value) {
        engine::logError("Store: the check entry of the saved game fails although {} of its {} values read "
                         "correctly; it is left as it is and the save is used.",
                         readable, saved);
        runState().held.insert(std::string(kSaveCheckKey));
        return;
    }
    // A new save, or one from before the check entry: from now on a start with other settings is
    // refused at once.
    Write(kSaveCheckKey, kSaveCheckText);
}

std::string PlayerDataModule::Encrypt(std::string_view plain) {
    return engine::base64Encode(cipher().encrypt(plain));
}

std::string PlayerDataModule::Decrypt(std::string_view stored) {
    std::string why;
    auto bytes = engine::base64Decode(stored, &why);
    if (bytes) {
        bytes = cipher().decrypt(*bytes, &why);
    }
    if (!bytes) {
        engine::logDebug("String Decrypt By DES is error!!!! : {} ({})", stored, why);
        return {};
    }
    return std::string(bytes->begin(), bytes->end());
}

std::string PlayerDataModule::IntText(int value) {
    return std::to_string(value);
}

std::string PlayerDataModule::FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool PlayerDataModule::Write(std::string_view key, std::string_view valueText) {
    RunState& state = runState();
    ++writeCount();
    if (state.held.contains(key)) {
        engine::logError(
            "Store: \"{}\" is not saved: its saved entry failed its check in this run and is kept "
            "as it is.",
            key);
        return false;
    }
    std::string plain;
    plain.reserve(key.size() + SEPARATOR.size() + valueText.size());
    plain.append(key).append(SEPARATOR).append(valueText);
    // The device store reports a refused write itself.
    if (!engine::store().set(key, Encrypt(plain))) {
        state.unsaved.emplace(key);
        return false;
    }
    if (const auto it = state.unsaved.find(key); it != state.unsaved.end()) {
        state.unsaved.erase(it);
    }
    return true;
}

std::string PlayerDataModule::CheckKey(std::string_view key, std::string_view defaultValue) {
    RunState& state = runState();
    const StoredFallback fallback = fallbackOf(key);
    if (state.held.contains(key)) {
        return fallback.Resolve(defaultValue);
    }
    const engine::Store::Lookup lookup = engine::store().lookup(key);
    if (lookup.failed) {
        // The saved value may be fine; the store could not read it just now. It is left alone for the
        // rest of the run.
        state.held.emplace(key);
        return fallback.Resolve(defaultValue);
    }
    if (!lookup.value) {
        Write(key, defaultValue);
        return std::string(defaultValue);
    }
    if (std::optional<std::string> value = checkedValue(key, *lookup.value)) {
        return std::move(*value);
    }
    const std::string stand = fallback.Resolve(defaultValue);
    engine::logError(
        "{}校验失败 出现不匹配 - the saved value of \"{}\" belongs to another key, was edited, or was saved "
        "with other store settings; it is not used and is kept as it is (nothing is saved under this key "
        "in this run), \"{}\" stands in for it",
        key, key, stand);
    state.held.emplace(key);
    return stand;
}

bool PlayerDataModule::SetInt(std::string_view key, int value) {
    return Write(key, IntText(value));
}

bool PlayerDataModule::SetFloat(std::string_view key, float value) {
    return Write(key, FloatText(value));
}

bool PlayerDataModule::SetString(std::string_view key, std::string_view value) {
    return Write(key, value);
}

int PlayerDataModule::GetInt(std::string_view key, int defaultValue) {
    const std::string text = CheckKey(key, IntText(defaultValue));
    std::string why;
    if (const auto value = parseNumber<int>(text, why)) {
        return *value;
    }
    engine::logError("数据解析错误 :the saved text \"{}\" of \"{}\" is {} for a whole number; 0 is used",
                     text, key, why);
    return 0;
}

float PlayerDataModule::GetFloat(std::string_view key, float defaultValue) {
    const std::string text = CheckKey(key, FloatText(defaultValue));
    std::string why;
    if (const auto value = parseNumber<float>(text, why)) {
        return *value;
    }
    engine::logError("数据解析错误 :the saved text \"{}\" of \"{}\" is {} for a number; 0 is used", text, key,
                     why);
    return 0.0f;
}

std::string PlayerDataModule::GetString(std::string_view key, std::string_view defaultValue) {
    return CheckKey(key, defaultValue);
}

std::string PlayerDataModule::WhyNotSaved(std::string_view key) {
    if (std::string why = engine::store().notSaved(); !why.empty()) {
        return why;
    }
    const RunState& state = runState();
    if (state.held.contains(key)) {
        return "its saved entry failed its check and is kept as it is";
    }
    if (state.unsaved.contains(key)) {
        return "the device refused the last write";
    }
    return {};
}

std::string PlayerDataModule::GetName() const {
    return std::string(DataNames::PropDataModule);
}

PlayerDataModule::Stamp PlayerDataModule::ChangeStamp() {
    return {engine::store().serial(), writeCount()};
}

bool PlayerDataModule::ReadsFallback(std::string_view key) {
    return runState().held.contains(key);
}

bool PlayerDataModule::HasKey(std::string_view key) {
    return engine::store().contains(key);
}

int PlayerDataModule::GetPropCount(PropType type) {
    return GetInt(ToString(type), 0);
}

void PlayerDataModule::AddPropCount(PropType type, int count) {
    SetInt(ToString(type), GetPropCount(type) + count);
}

} // namespace game
