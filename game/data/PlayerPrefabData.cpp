#include "game/data/PlayerPrefabData.h"

#include <array>

namespace game {

namespace {

constexpr std::array<std::string_view, kPlayerPrefabDataCount> kNames = {
    "atk",        "def",    "atkSpeed", "hp",     "addHp",      "doubleAtk", "gold",    "lixianGold",
    "powerEnemy", "spirit", "money",    "revive", "skillPoint", "baseHp",    "baseAtk",
};

} // namespace

std::string_view ToString(PlayerPrefabData data) {
    const auto index = static_cast<size_t>(data);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::string PlayerModelKey(PlayerPrefabData data) {
    return "player_model_" + std::string(ToString(data));
}

} // namespace game
