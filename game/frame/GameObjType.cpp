/*
 * Translates object types to their names and back, using an array of names generated from the same
 * macro list as the enum. The array is indexed by enum value, and the reverse lookup uses a hash
 * map built from it on first use.
 */
#include "game/frame/GameObjType.h"

#include <array>
#include <string>
#include <unordered_map>

namespace game {

namespace {

constexpr std::array<std::string_view, kGameObjTypeCount> kNames = {
#define SC_GAME_OBJ_TYPE_NAME(name) #name,
    SC_GAME_OBJ_TYPES(SC_GAME_OBJ_TYPE_NAME)
#undef SC_GAME_OBJ_TYPE_NAME
};

// The enum and the table come from one list; this catches a list edited into a different length.
#define SC_GAME_OBJ_TYPE_COUNT(name) +1
// Each entry expands to +1. A list that is too short would otherwise compile and leave empty names
// at the array's end.
static_assert(0 SC_GAME_OBJ_TYPES(SC_GAME_OBJ_TYPE_COUNT) == kGameObjTypeCount);
#undef SC_GAME_OBJ_TYPE_COUNT

const std::unordered_map<std::string_view, GameObjType>& byName() {
    // The keys are views of string literals, so they stay valid for the whole run.
    static const std::unordered_map<std::string_view, GameObjType> table = [] {
        std::unordered_map<std::string_view, GameObjType> t;
        for (int i = 0; i < kGameObjTypeCount; ++i) {
            t.emplace(kNames[static_cast<size_t>(i)], static_cast<GameObjType>(i));
        }
        return t;
    }();
    return table;
}

} // namespace

std::string_view GameObjTypeName(GameObjType type) {
    const int v = static_cast<int>(type);
    // A value outside the enum gives an empty view.
    return v >= 0 && v < kGameObjTypeCount ? kNames[static_cast<size_t>(v)] : std::string_view{};
}

std::optional<GameObjType> GameObjTypeFromName(std::string_view name) {
    const auto& t = byName();
    if (auto it = t.find(name); it != t.end()) {
        return it->second;
    }
    return std::nullopt;
}

bool IsRoleTemplate(GameObjType type) {
    const int v = static_cast<int>(type);
    // Relies on declaration order: a type inserted between these two counts as a role template.
    return v >= static_cast<int>(GameObjType::NewRobot) && v <= static_cast<int>(GameObjType::robot_30);
}

} // namespace game
