/*
 * Loads the store's cipher key and IV from a JSON resource, letting an environment variable
 * override each one. Both values pass the same check, and the first problem throws
 * StoreSettingsError, so a caller gets a complete pair or nothing. The resource has to exist and
 * be a JSON object even when both overrides are set.
 */
#include "game/data/PlayerStoreSettings.h"

#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace game {

void PlayerStoreSettings::Check(std::string_view text, std::string_view where) {
    // The size counts bytes, so seven letters and an "é" in UTF-8 make 9 and are refused.
    if (text.size() != 8) {
        throw StoreSettingsError(std::string(where) + " must be exactly 8 ASCII characters, it has " +
                                 std::to_string(text.size()) + "; fix it (or unset the override)");
    }
    for (const char c : text) {
        // Bytes above 0x7f fail whether char is signed (negative, so below 0x20) or unsigned
        // (above 0x7e).
        if (c < 0x20 || c > 0x7e) {
            throw StoreSettingsError(std::string(where) +
                                     " must be 8 printable ASCII characters; it holds another byte - fix it "
                                     "(or unset the override)");
        }
    }
}

PlayerStoreSettings PlayerStoreSettings::Load(const engine::Resources& resources) {
    const std::string file = std::string(kResource) + ".json";
    const auto text = resources.loadText(kResource);
    if (!text) {
        throw StoreSettingsError("the store settings " + file +
                                 " are missing from the resources; restore the file from the game's assets");
    }
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // ends in the same error as an array would.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        throw StoreSettingsError(
            "the store settings " + file +
            " are not a JSON object like {\"key\": \"...\", \"iv\": \"...\"}; fix the file");
    }
    PlayerStoreSettings settings;
    const auto field = [&](const char* name, const char* variable, std::string& out, std::string& source) {
        // A variable that is set but empty still counts as an override and then fails the length
        // check.
        if (const char* fromEnvironment = std::getenv(variable)) {
            out = fromEnvironment;
            source = std::string("the environment variable ") + variable;
            Check(out, source);
            return;
        }
        const auto it = json.find(name);
        // The type is tested first because get<std::string>() throws the JSON library's own
        // exception on a number.
        if (it == json.end() || !it->is_string()) {
            throw StoreSettingsError("the store settings " + file + " have no text field \"" + name +
                                     "\"; add it (8 ASCII characters)");
        }
        out = it->get<std::string>();
        // Set before the check so that the error names where the bad value came from.
        source = "the field \"" + std::string(name) + "\" of " + file;
        Check(out, source);
    };
    field("key", kKeyVariable, settings.key, settings.keySource);
    field("iv", kIvVariable, settings.iv, settings.ivSource);
    return settings;
}

} // namespace game
