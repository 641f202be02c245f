#pragma once

#include <cstdint>

namespace game {

// The channel of a sound player: music loops and keeps its player; effects and free one-shots play
// once and go back to idle by themselves.
enum class SoundType : int32_t {
    Music = 0,
    Effect = 1,
    Free = 2,
};

} // namespace game
