#pragma once

#include <string_view>

namespace game {

// Plain analytics events, sent under their member name.
enum class AnalyticsEventId : int {
    level_num = 0,    // a battle starts
    Add_coin_ads = 1, // coin shop and coin display
    power_add = 2,    // skill upgrades
};

std::string_view AnalyticsEventIdName(AnalyticsEventId id);

// The analytics SDK's level events.
enum class GameState : int {
    start = 0,
    finish = 1,
    fail = 2,
};

} // namespace game
