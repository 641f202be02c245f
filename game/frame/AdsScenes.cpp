/*
 * Names an advert placement by using its number as an index into a fixed list.
 */
#include "game/frame/AdsScenes.h"

#include <array>

namespace game {

std::string_view AdsScenesName(AdsScenes scenes) {
    // The order must match the enum values, so that 9 gives "buffAd"; a new placement needs its
    // name at its own number.
    static constexpr std::array<std::string_view, 17> names = {
        "None",       "Power",      "DouableTimeReward", "DouableResult", "Tili",        "Fuhuo",
        "Money",      "GunAdd",     "shopTili",          "buffAd",        "Bulletproof", "level2Ad_2",
        "level2Ad_3", "level3Ad_2", "level3Ad_3",        "level4Ad_2",    "level4Ad_3",
    };
    const int value = static_cast<int>(scenes);
    return value >= 0 && value < static_cast<int>(names.size()) ? names[static_cast<size_t>(value)] : "";
}

} // namespace game
