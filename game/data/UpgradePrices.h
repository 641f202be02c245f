#pragma once

#include <optional>

namespace game {

// What the next upgrade of each kind costs, read from the price tables. The upgrades page, the
// weapons page and the coin shop's way back all ask here, so a price is looked up in one place.
// A level past the last row of its table has no next upgrade: the answer is empty and the card
// shows "Max".
namespace UpgradePrices {

// Upgrades bought from this count on all cost kSkillPriceCap.
inline constexpr int kSkillPriceRows = 100;
inline constexpr int kSkillPriceCap = 100000;

struct LevelPrice {
    int coin = 0;     // price of the next level
    int minLevel = 0; // highest level reached that the next level needs
};

// Price of the next skill upgrade after `skillPoint` upgrades bought.
std::optional<int> NextSkill(int skillPoint);
// Each free-coin advert paid adds kFreeCoinBonusStep to the later ones, for the first
// kFreeCoinBonusSteps adverts.
inline constexpr int kFreeCoinBonusStep = 50;
inline constexpr int kFreeCoinBonusSteps = 40;

// Coins of the shop's free-coin advert at `skillPoint` upgrades bought (before the per-advert bonus).
std::optional<int> FreeCoin(int skillPoint);
// Coins the next free-coin advert pays at `skillPoint` upgrades bought when `advertsPaid` adverts
// were paid before it: FreeCoin plus the bonus of the steps reached. Past the last upgrade row the
// gift is that of the last row.
std::optional<int> FreeCoinAdvert(int skillPoint, int advertsPaid);
// Price and lock of the next level of a gun at `level` / of the armour at `level`.
std::optional<LevelPrice> NextGunLevel(int level);
std::optional<LevelPrice> NextArmourLevel(int level);

} // namespace UpgradePrices
} // namespace game
