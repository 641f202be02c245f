#include "game/data/PlayerDataKey.h"

#include "game/data/PlayerModel.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

struct KeyEntry {
    std::string_view name;
    // What a read gives when the saved entry fails its check (StoredFallback): never more than an
    // untouched save would give.
    StoredFallback fallback;
};

using F = StoredFallback;

constexpr std::array<KeyEntry, kPlayerDataKeyCount> kKeys = {{
    {"AddCoin_Free_5", F::Value("0")},   // no free-coin adverts left today
    {"AddCoin_Free_Add", F::Value("0")}, // no adverts watched: the smallest free-coin amount
    {"DateTimeNow", F::Now()},           // the day was checked today: no new-day reset of the free adverts
    {"game_setting_music", F::CallerDefault()},   // a switch gives nothing: on, as on a new install
    {"game_setting_sound", F::CallerDefault()},   // likewise
    {"game_setting_vibrate", F::CallerDefault()}, // likewise
    {"spiritcount", F::Value("0")},               // no stamina points waiting to refill
    {"overtime", F::NowPlus(PlayerModel::kSpiritRefillSeconds)}, // the next point is a full wait away
    {"player_first_finish_1_ResultViewModule", F::Value("1")},   // the upgrade hint was given
    {"firstLevelone", F::Value("1")},                            // the rating prompt was offered
    {"player_max_level_11_18_1", F::Value("1")}, // the lowest there is: only the first chapter open
    {"player_max_level_NewUser", F::Value("1")}, // the first group was finished
    {"timeward_starttime", F::Now()},            // the timed reward's clock starts now
    {"timeward_lingqu_time", F::Now()},          // the timed reward was claimed just now
    {"Player_Current_ID", F::Value("1")},        // the first gun, which every player owns
    {"Player_GunList", F::Value("1")},           // only the first gun owned
    {"Player_Gun_Level_", F::Value("1")},        // a gun at its first level
    {"Player_Bulletproof_Level", F::Value("1")}, // the armour at its first level
    {"Player_sandanqiang", F::Value("1")},       // the 5000-coin grant was made
    {"Player_LiXianOpen", F::Value("1")},        // the timed reward was switched on
    {"Player_WeekOpen", F::Value("0")},          // the weekly pack was not bought
    {"Player_WeekStartTime", F::Now()},          // a weekly pack would start now
    {"Player_Week_Reward_", F::Value("1")},      // the weekly reward was claimed
}};

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string_view ToString(PlayerDataKey key) {
    const auto index = static_cast<size_t>(key);
    return index < kKeys.size() ? kKeys[index].name : std::string_view();
}

std::string ToString(PlayerDataKey key, int n) {
    return std::string(ToString(key)) + std::to_string(n);
}

std::optional<PlayerDataKey> PlayerDataKeyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i].name == name) {
            return static_cast<PlayerDataKey>(i);
        }
    }
    return std::nullopt;
}

StoredFallback FallbackOf(PlayerDataKey key) {
    const auto index = static_cast<size_t>(key);
    return index < kKeys.size() ? kKeys[index].fallback : StoredFallback{};
}

std::optional<PlayerDataKey> PlayerDataKeyOfStoreKey(std::string_view storeKey) {
    if (const auto exact = PlayerDataKeyFromName(storeKey)) {
        return exact;
    }
    for (const PlayerDataKey numbered :
         {PlayerDataKey::Player_Gun_Level_, PlayerDataKey::Player_Week_Reward_}) {
        const std::string_view prefix = ToString(numbered);
        if (storeKey.starts_with(prefix) && allDigits(storeKey.substr(prefix.size()))) {
            return numbered;
        }
    }
    return std::nullopt;
}

} // namespace game
