/*
 * Converts effect sounds to their resource names and back through one table indexed by the enum's
 * value.
 */
#include "game/audio/SoundName.h"

#include <array>

namespace game {

namespace {
// Entries must stand in the enum's numeric order, since both conversions treat the index as the
// value: "coin" sits at 10.
constexpr std::array<std::string_view, kSoundNameCount> kNames = {
    "behit_boy",        "gun_m416", "gun_s1897", "gun_uzi", "gun_98k",   "gun_jiqiang", "GunLaser",
    "HealthPackPickup", "smoke",    "ui_click",  "coin",    "explosion", "alarm",       "hit_metal",
};
}

std::string_view ToString(SoundName name) {
    const auto i = static_cast<int32_t>(name);
    return i >= 0 && i < kSoundNameCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<SoundName> SoundNameFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<SoundName>(i);
        }
    }
    return std::nullopt;
}

} // namespace game
