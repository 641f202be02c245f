#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

// Coins won fly to the coin counter: a handful of coins pops out around `from` and streams into
// `to` (screen pixels, origin bottom-left), each coin gone when it lands. Drawn under `layer` (a
// screen's root), so they leave with the screen.
namespace CoinBurst {

inline constexpr int kCoins = 8;
inline constexpr float kPop = 0.15f;     // seconds the coins spread out
inline constexpr float kFlight = 0.45f;  // seconds each flies to the counter
inline constexpr float kStagger = 0.04f; // seconds between one coin's flight and the next

void Fly(engine::Transform& layer, const engine::Vec2& from, const engine::Vec2& to, int coins = kCoins);

} // namespace CoinBurst

} // namespace game
