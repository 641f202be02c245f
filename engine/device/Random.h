#pragma once

#include <cstdint>

namespace engine {

// Seedable uniform random numbers with the game engine's conventions:
// integer ranges include the lower bound and exclude the upper, real ranges include both.
// The same seed gives the same draws on every platform (no std distributions involved).
class Random {
public:
    explicit Random(uint64_t seed = 0x5EEDC0FFEEull) { setSeed(seed); }
    void setSeed(uint64_t seed);

    // [lo, hi); returns lo when hi <= lo.
    int range(int lo, int hi);
    // [lo, hi] for reals; the bounds may come in either order.
    float range(float lo, float hi);
    // [0, 1]
    float value();
    uint64_t next();

private:
    uint64_t m_state[4];
};

} // namespace engine
