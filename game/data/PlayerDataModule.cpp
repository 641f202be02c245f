#include "game/data/PlayerDataModule.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/DesCbc.h"
#include "game/data/PlayerStoreSettings.h"
#include "game/frame/DataNames.h"

#include <charconv>
#include <optional>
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

} // namespace

void PlayerDataModule::Configure(const PlayerStoreSettings& settings) {
    PlayerStoreSettings::Check(settings.key, "the store key");
    PlayerStoreSettings::Check(settings.iv, "the store initialisation vector");
    try {
        cipherSlot().emplace(engine::DesCbc::fromText(settings.key, settings.iv));
    } catch (const std::invalid_argument& e) {
        throw StoreSettingsError(std::string("the store settings cannot encipher: ") + e.what());
    }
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

void PlayerDataModule::Write(std::string_view key, std::string_view valueText) {
    std::string plain;
    plain.reserve(key.size() + SEPARATOR.size() + valueText.size());
    plain.append(key).append(SEPARATOR).append(valueText);
    engine::store().set(key, Encrypt(plain));
}

std::string PlayerDataModule::CheckKey(std::string_view key, std::string_view defaultValue) {
    const engine::Store::Lookup lookup = engine::store().lookup(key);
    if (lookup.failed) {
        // The saved value may be fine; the store could not be read just now. Use the default for this
        // read and leave the entry alone.
        return std::string(defaultValue);
    }
    const std::optional<std::string>& stored = lookup.value;
    if (!stored || stored->empty()) {
        Write(key, defaultValue);
        return std::string(defaultValue);
    }
    const std::string plain = Decrypt(*stored);
    const size_t separator = plain.find(SEPARATOR);
    if (separator != std::string::npos && std::string_view(plain).substr(0, separator) == key) {
        return plain.substr(separator + SEPARATOR.size());
    }
    engine::logError(
        "{}校验失败 出现不匹配 - the saved value of \"{}\" belongs to another key or was edited; it is "
        "ignored and the default \"{}\" is saved in its place",
        key, key, defaultValue);
    Write(key, defaultValue);
    return std::string(defaultValue);
}

void PlayerDataModule::SetInt(std::string_view key, int value) {
    Write(key, IntText(value));
}

void PlayerDataModule::SetFloat(std::string_view key, float value) {
    Write(key, FloatText(value));
}

void PlayerDataModule::SetString(std::string_view key, std::string_view value) {
    Write(key, value);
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

std::string PlayerDataModule::GetName() const {
    return std::string(DataNames::PropDataModule);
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
