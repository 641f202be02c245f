#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The effect sounds. A member's name is its resource under "Sound/" ("Sound/gun_m416"). The game's
// feedback sounds follow the shots and hits: button clicks, coins, explosions, the boss's alarm and
// a bullet striking a robot.
enum class SoundName : int32_t {
    behit_boy = 0,
    gun_m416 = 1,
    gun_s1897 = 2,
    gun_uzi = 3,
    gun_98k = 4,
    gun_jiqiang = 5,
    GunLaser = 6,
    HealthPackPickup = 7,
    smoke = 8,
    ui_click = 9,
    coin = 10,
    explosion = 11,
    alarm = 12,
    hit_metal = 13,
};

inline constexpr int kSoundNameCount = 14;

// The member's name, which is its sound resource's name; empty for a value outside the list.
std::string_view ToString(SoundName name);
std::optional<SoundName> SoundNameFromName(std::string_view name);

} // namespace game
