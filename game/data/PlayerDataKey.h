#pragma once

#include "game/data/StoredFallback.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The keys of the player's saved progress. Each is stored under its member name;
// `Player_Gun_Level_` and `Player_Week_Reward_` are prefixes completed by a number.
enum class PlayerDataKey : int {
    AddCoin_Free_5 = 0,
    AddCoin_Free_Add = 1,
    DateTimeNow = 2,
    game_setting_music = 3,
    game_setting_sound = 4,
    game_setting_vibrate = 5,
    spiritcount = 6,
    overtime = 7,
    player_first_finish_1_ResultViewModule = 8,
    firstLevelone = 9,
    player_max_level_11_18_1 = 10,
    player_max_level_NewUser = 11,
    timeward_starttime = 12,
    timeward_lingqu_time = 13,
    Player_Current_ID = 14,
    Player_GunList = 15,
    Player_Gun_Level_ = 16,
    Player_Bulletproof_Level = 17,
    Player_sandanqiang = 18,
    Player_LiXianOpen = 19,
    Player_WeekOpen = 20,
    Player_WeekStartTime = 21,
    Player_Week_Reward_ = 22,
};

inline constexpr int kPlayerDataKeyCount = 23;

// The member name, which is the store key (the prefix, for the two numbered keys).
std::string_view ToString(PlayerDataKey key);
// A numbered key: the member name followed by `n` ("Player_Gun_Level_" and 3 make "Player_Gun_Level_3").
std::string ToString(PlayerDataKey key, int n);
// The member with that name, if any.
std::optional<PlayerDataKey> PlayerDataKeyFromName(std::string_view name);
// The member a store key belongs to: its name, or a numbered key's prefix followed by digits.
std::optional<PlayerDataKey> PlayerDataKeyOfStoreKey(std::string_view storeKey);
// What a read of the key gives when its saved entry fails its check (listed beside the names in
// PlayerDataKey.cpp).
StoredFallback FallbackOf(PlayerDataKey key);

} // namespace game
