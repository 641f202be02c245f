#include "game/data/PlayerDataKey.h"

#include <array>

namespace game {

namespace {

constexpr std::array<std::string_view, kPlayerDataKeyCount> kNames = {
    "AddCoin_Free_5",
    "AddCoin_Free_Add",
    "DateTimeNow",
    "game_setting_music",
    "game_setting_sound",
    "game_setting_vibrate",
    "spiritcount",
    "overtime",
    "player_first_finish_1_ResultViewModule",
    "firstLevelone",
    "player_max_level_11_18_1",
    "player_max_level_NewUser",
    "timeward_starttime",
    "timeward_lingqu_time",
    "Player_Current_ID",
    "Player_GunList",
    "Player_Gun_Level_",
    "Player_Bulletproof_Level",
    "Player_sandanqiang",
    "Player_LiXianOpen",
    "Player_WeekOpen",
    "Player_WeekStartTime",
    "Player_Week_Reward_",
};

} // namespace

std::string_view ToString(PlayerDataKey key) {
    const auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::string ToString(PlayerDataKey key, int n) {
    return std::string(ToString(key)) + std::to_string(n);
}

std::optional<PlayerDataKey> PlayerDataKeyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<PlayerDataKey>(i);
        }
    }
    return std::nullopt;
}

} // namespace game
