#pragma once

#include "game/data/StoredFallback.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The player's stored stats; each is an int under "player_model_" + the member name.
enum class PlayerPrefabData : int {
    atk = 0,
    def = 1,
    atkSpeed = 2,
    hp = 3,
    addHp = 4,
    doubleAtk = 5,
    gold = 6,
    lixianGold = 7,
    powerEnemy = 8,
    spirit = 9,
    money = 10,
    revive = 11,
    skillPoint = 12,
    baseHp = 13,
    baseAtk = 14,
};

inline constexpr int kPlayerPrefabDataCount = 15;

std::string_view ToString(PlayerPrefabData data);
// The store key of a stat: "player_model_" + the member name.
std::string PlayerModelKey(PlayerPrefabData data);
// The stat a store key holds, if it is one.
std::optional<PlayerPrefabData> PlayerPrefabDataOfStoreKey(std::string_view storeKey);
// What a read of the stat gives when its saved entry fails its check (listed in PlayerPrefabData.cpp).
StoredFallback FallbackOf(PlayerPrefabData data);

// Payload of CC_PLAYERMODEL_CHANGE: the stat that changed and the value that was added.
struct PlayerPrefabModel {
    PlayerPrefabData data = PlayerPrefabData::atk;
    int obj = 0;

    PlayerPrefabModel() = default;
    PlayerPrefabModel(PlayerPrefabData changed, int added) : data(changed), obj(added) {}
};

} // namespace game
