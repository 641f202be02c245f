#pragma once

namespace game {

// Where a coin change comes from or goes to; written into the coin report. Sources at or below 0
// are not reported.
enum class MoneyEnum : int {
    Debug = -999,
    FinishGame = 1,
    LixianReward = 2,
    Purchase = 3,
    OpenGame = 4,
    Ads = 5,
    week = 6,
    Talent = 100,
    Spirit = 101,
    Weapon = 102,
    weaponskill = 103,
    bulletproofskill = 104,
};

} // namespace game
