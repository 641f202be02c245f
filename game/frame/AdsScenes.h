#pragma once

#include <string_view>

namespace game {

// Advert placements: the value travels with every advert request and report, and is the payload
// of CC_RewardVideo_Show and CC_RewardVideo_Close. Interstitials use the plain numbers 100-102.
enum class AdsScenes : int {
    None = 0,              // no advert pending
    Power = 1,             // free coins in the shop opened from the upgrade button
    DouableTimeReward = 2, // doubling the timed reward
    DouableResult = 3,     // doubling a battle's coins on the results
    Tili = 4,              // stamina for an advert
    Fuhuo = 5,             // revival
    Money = 6,             // free coins in the shop opened from the coin display or the shop tab
    GunAdd = 7,            // free coins in the shop opened from a gun upgrade
    shopTili = 8,          // free coins in the shop opened from the stamina offer
    buffAd = 9,            // a random buff
    Bulletproof = 10,      // free coins in the shop opened from an armour upgrade
    level2Ad_2 = 11,       // the heal offers at the end of a group, by group and heal multiplier
    level2Ad_3 = 12,
    level3Ad_2 = 13,
    level3Ad_3 = 14,
    level4Ad_2 = 15,
    level4Ad_3 = 16,
};

// The member name ("DouableResult"); "" for a value outside the list.
std::string_view AdsScenesName(AdsScenes scenes);

// Interstitial placements.
inline constexpr int kInterstitialNoThanks = 100;  // after "NoThanks" on the results
inline constexpr int kInterstitialGet = 101;       // after "Get" on the results
inline constexpr int kInterstitialNextLevel = 102; // when a chapter returns home

} // namespace game
