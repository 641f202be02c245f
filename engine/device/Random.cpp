/*
 * Stretches one 64-bit seed over four state words and shapes the stream that next() draws from
 * them into integers and reals. The draws share that state, so the order and kind of calls decide
 * which values come later.
 */
#include "engine/device/Random.h"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    for (uint64_t& s : m_state) {
        // Each pass moves x on and the mixing is one-to-one, so the words differ and cannot all be
        // zero, a state next() could never leave.
        s = splitmix(x);
    }
}

uint64_t Random::next() {
    // xoshiro256**
    const uint64_t result = rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    // An empty range takes no draw, so the state stays put.
    if (hi <= lo) {
        return lo;
    }
    // Widened first, because hi - lo can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    // For span 10 the limit is 18446744073709551610, so the top six values are drawn again.
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 bits over [0, 2^24 - 1] so both 0 and 1 can come out.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

} // namespace engine
