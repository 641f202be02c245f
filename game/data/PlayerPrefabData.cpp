#include "game/data/PlayerPrefabData.h"

#include "game/data/UpgradePrices.h"

#include <array>
#include <string>

namespace game {

namespace {

constexpr std::array<std::string_view, kPlayerPrefabDataCount> kNames = {
    "atk",        "def",    "atkSpeed", "hp",     "addHp",      "doubleAtk", "gold",    "lixianGold",
    "powerEnemy", "spirit", "money",    "revive", "skillPoint", "baseHp",    "baseAtk",
};

// What a read of a stat gives when its saved entry fails its check (StoredFallback), in member order.
// Counters, coins, stamina and base values read as 0, as on a new save.
const std::string kAllPricedUpgrades = std::to_string(UpgradePrices::kSkillPriceRows);
const std::array<StoredFallback, kPlayerPrefabDataCount> kFallbacks = {
    StoredFallback::Value("0"), // atk
    StoredFallback::Value("0"), // def
    StoredFallback::Value("0"), // atkSpeed
    StoredFallback::Value("0"), // hp
    StoredFallback::Value("0"), // addHp
    StoredFallback::Value("0"), // doubleAtk
    StoredFallback::Value("0"), // gold
    StoredFallback::Value("0"), // lixianGold
    StoredFallback::Value("0"), // powerEnemy
    StoredFallback::Value("0"), // spirit: no stamina
    StoredFallback::Value("0"), // money: no coins
    StoredFallback::Value("0"), // revive
    // skillPoint: every priced upgrade counted as bought, so the next one costs the top price and the
    // free-coin advert pays nothing (0 would make every upgrade the cheapest).
    StoredFallback::Value(kAllPricedUpgrades),
    StoredFallback::Value("0"), // baseHp
    StoredFallback::Value("0"), // baseAtk
};

} // namespace

StoredFallback FallbackOf(PlayerPrefabData data) {
    const auto index = static_cast<size_t>(data);
    return index < kFallbacks.size() ? kFallbacks[index] : StoredFallback{};
}

std::optional<PlayerPrefabData> PlayerPrefabDataOfStoreKey(std::string_view storeKey) {
    constexpr std::string_view prefix = "player_model_";
    if (!storeKey.starts_with(prefix)) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == storeKey.substr(prefix.size())) {
            return static_cast<PlayerPrefabData>(i);
        }
    }
    return std::nullopt;
}

std::string_view ToString(PlayerPrefabData data) {
    const auto index = static_cast<size_t>(data);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::string PlayerModelKey(PlayerPrefabData data) {
    return "player_model_" + std::string(ToString(data));
}

} // namespace game
