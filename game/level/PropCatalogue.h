#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One box of a prop's shape, in fractions of the prop's bounding box: the box spans x and z from
// -0.5 to 0.5 and y from 0 to 1 (props stand on their base centre).
struct PropPart {
    engine::Vec3 center{0, 0.5f, 0};
    engine::Vec3 size{1, 1, 1};
    float shade = 1.0f; // multiplies the prop's colour, so parts of one prop read apart
};

// What a prop is for when a layout is laid out: low cover to crouch behind, tall pieces that close
// the sides of the lane, walls, floor slabs, loose things that fly when hit, and small decoration.
enum class PropRole { Cover, Tall, Wall, Floor, Loose, Decor };

std::string_view propRoleName(PropRole role);
std::optional<PropRole> propRoleFromName(std::string_view name);

struct PropDef {
    std::string name;  // the template name, a member of GameObjType
    std::string theme; // "market", "street" or "depot"
    std::string kind;  // the family inside the theme ("shelf", "car", "container", ...)
    PropRole role = PropRole::Cover;
    std::string shape;          // a key of the catalogue's shapes
    engine::Vec3 size{1, 1, 1}; // metres; x across the long side, y up, z along the long side
    engine::Color color;
    int hp = 10;        // hit points a layout gives the prop by default
    bool move = false;  // physics may push it around
    float mass = 0;     // of the body a movable prop gets
    bool noNav = false; // never part of the navigation surface

    // The prop's boxes in its own space, metres.
    struct Box {
        engine::Vec3 center;
        engine::Vec3 size;
        engine::Color color;
    };
    std::vector<Box> boxes;
};

// The catalogue of level props (content/props/props.json), and the object template of each prop.
class PropCatalogue {
public:
    // Parses and checks the whole catalogue; on the first fault returns nothing and sets `error` to a
    // message naming the entry, the field and what to change.
    static std::optional<PropCatalogue> parse(const nlohmann::json& root, std::string& error);
    static std::optional<PropCatalogue> parseText(std::string_view text, std::string& error);

    const std::vector<PropDef>& props() const { return m_props; }
    const PropDef* find(std::string_view name) const;

    // The object template of a prop: tagged "wall" (floor slabs "ground", so bullets stop on them
    // without shaking the floor), one box collider and one coloured box per part, the level-prop
    // component, and the navigation marker unless the prop is "noNav".
    static nlohmann::json buildTemplate(const PropDef& prop);

    // Props stay in muted tones, so the robots' saturated colours are what the eye finds: a colour
    // more saturated than this (HSV) is drawn at this saturation, its hue and brightness kept.
    static constexpr float kMostSaturation = 0.42f;
    static engine::Color Muted(const engine::Color& colour);

private:
    std::vector<PropDef> m_props;
    std::map<std::string, size_t, std::less<>> m_index;
};

// True for the template names that are level props, placed by name from the level files: every
// GameObjType member but the health pickup, the bullet, the two markers, the smoke and the robots.
bool IsLevelProp(std::string_view name);

// Component type names the prop templates use.
inline constexpr const char* kPropComponent = "EnvironmentBase";
inline constexpr const char* kBoxColliderComponent = "BoxCollider";
inline constexpr const char* kMeshRendererComponent = "MeshRenderer";
inline constexpr const char* kNavMarkerComponent = "NavMarker";
inline constexpr const char* kPropShader = "CustomShader/Unlit/Object";

} // namespace game
