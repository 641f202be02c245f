/*
 * Turns the JSON catalogue of level props into checked PropDef records, and a record into the JSON
 * of its object template. Parsing takes two passes: shapes first, as lists of boxes in fractions
 * of a bounding box, then props, which name a shape by key and receive its boxes scaled to metres
 * and tinted. Finished records sit in a vector, with a map from name to position beside it, so the
 * two have to grow together. The template builder reads only the record, which means the boxes
 * must already be filled in by the parser.
 */
#include "game/level/PropCatalogue.h"

#include "engine/resources/Template.h"
#include "game/frame/GameObjType.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

using nlohmann::json;

namespace {

// One table serves both directions of the name conversion. A role without a row here would be
// written as "cover" and its own name would be refused by the parser.
constexpr std::array<std::pair<PropRole, std::string_view>, 6> kRoles{{
    {PropRole::Cover, "cover"},
    {PropRole::Tall, "tall"},
    {PropRole::Wall, "wall"},
    {PropRole::Floor, "floor"},
    {PropRole::Loose, "loose"},
    {PropRole::Decor, "decor"},
}};

// The same words are spelled out in the "theme" error message of parse, so the two change
// together.
constexpr std::array<std::string_view, 3> kThemes{"market", "street", "depot"};

// Whole numbers pass as well as fractions. `out` is written element by element, so a bad third
// element leaves the first two already changed; callers drop the whole entry on false.
bool readVec3(const json& j, engine::Vec3& out) {
    if (!j.is_array() || j.size() != 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool positive(const engine::Vec3& v) {
    return v.x > 0 && v.y > 0 && v.z > 0;
}

// Clamping comes first so each channel fits two hex digits: 0.5 becomes 127.5, rounds to 128 and
// prints as 80. Alpha is not written.
std::string hexColor(const engine::Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

json vec(const engine::Vec3& v) {
    // Rounding to four decimals in double keeps float noise out of the JSON: 0.1f is written as
    // 0.1, not 0.10000000149.
    auto r = [](float f) { return std::round(static_cast<double>(f) * 10000.0) / 10000.0; };
    return json::array({r(v.x), r(v.y), r(v.z)});
}

} // namespace

bool IsLevelProp(std::string_view name) {
    const auto type = GameObjTypeFromName(name);
    // The unknown-name test must stay first, since the role test dereferences the optional.
    if (!type || IsRoleTemplate(*type)) {
        return false;
    }
    switch (*type) {
    case GameObjType::PowerupSolidHealth:
    case GameObjType::Bullet:
    case GameObjType::NavPos:
    case GameObjType::GroupPos:
    case GameObjType::Throw_Smoke:
        return false;
    // A member newly added to GameObjType counts as a prop by default; one that is neither a prop
    // nor a role template needs its own case above.
    default:
        return true;
    }
}

std::string_view propRoleName(PropRole role) {
    for (const auto& [r, name] : kRoles) {
        if (r == role) {
            return name;
        }
    }
    return "cover";
}

// The match is exact, so "Cover" with a capital gives nothing.
std::optional<PropRole> propRoleFromName(std::string_view name) {
    for (const auto& [r, n] : kRoles) {
        if (n == name) {
            return r;
        }
    }
    return std::nullopt;
}

std::optional<PropCatalogue> PropCatalogue::parseText(std::string_view text, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that can be tested.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "the prop catalogue is not valid JSON; check the brackets and commas near the last edit";
        return std::nullopt;
    }
    return parse(root, error);
}

std::optional<PropCatalogue> PropCatalogue::parse(const json& root, std::string& error) {
    // The order matters: a const json must not be indexed with a key it lacks, so `contains` has
    // to come before each `[]`.
    if (!root.is_object() || !root.contains("shapes") || !root.contains("props") ||
        !root["shapes"].is_object() || !root["props"].is_array()) {
        error = "the prop catalogue must be an object with \"shapes\" (an object) and \"props\" (a list)";
        return std::nullopt;
    }
    std::map<std::string, std::vector<PropPart>, std::less<>> shapes;
    for (const auto& [name, parts] : root["shapes"].items()) {
        if (!parts.is_array() || parts.empty()) {
            error = fmt::format("shape '{}' must be a non-empty list of boxes", name);
            return std::nullopt;
        }
        std::vector<PropPart> list;
        for (size_t i = 0; i < parts.size(); ++i) {
            const json& p = parts[i];
            PropPart part;
            // Only the size is range-checked; a centre may lie anywhere, even outside the bounding
            // box. Messages count boxes from 1.
            if (!p.is_object() || !p.contains("center") || !readVec3(p["center"], part.center) ||
                !p.contains("size") || !readVec3(p["size"], part.size) || !positive(part.size)) {
                error = fmt::format(
                    "shape '{}', box {}: needs \"center\" [x, y, z] and a positive \"size\" [x, y, z]", name,
                    i + 1);
                return std::nullopt;
            }
            // A box without a shade gets 1, which leaves the prop's colour as it is.
            part.shade = p.value("shade", 1.0f);
            if (!(part.shade > 0)) {
                error = fmt::format("shape '{}', box {}: \"shade\" must be above 0", name, i + 1);
                return std::nullopt;
            }
            list.push_back(part);
        }
        shapes.emplace(name, std::move(list));
    }

    PropCatalogue catalogue;
    const json& props = root["props"];
    for (size_t i = 0; i < props.size(); ++i) {
        const json& p = props[i];
        // Built before any check so that every message can point at its entry: the third one,
        // named X, reads "prop 3 'X'", while a nameless or non-object entry reads "prop 3".
        const std::string where = p.is_object() && p.contains("name") && p["name"].is_string()
                                      ? fmt::format("prop {} '{}'", i + 1, p["name"].get<std::string>())
                                      : fmt::format("prop {}", i + 1);
        // Returning nullopt from here lets a check set the message and leave parse in one
        // statement.
        auto fail = [&](std::string_view what) {
            error = fmt::format("{}: {}", where, what);
            return std::nullopt;
        };
        if (!p.is_object()) {
            return fail("must be an object");
        }
        PropDef def;
        // An empty string counts as missing, and `out` stays untouched on failure. That is why the
        // shape message shows empty quotes when the key is absent.
        auto text = [&](const char* key, std::string& out) {
            auto it = p.find(key);
            if (it == p.end() || !it->is_string() || it->get<std::string>().empty()) {
                return false;
            }
            out = it->get<std::string>();
            return true;
        };
        if (!text("name", def.name)) {
            return fail("needs a \"name\", the template name of a level prop");
        }
        if (!IsLevelProp(def.name)) {
            return fail(
                "is not a level prop of the template list (GameObjType); a prop is placed by that name");
        }
        // Without this check the index would keep pointing at the first entry while the vector
        // held both.
        if (catalogue.m_index.count(def.name)) {
            return fail("is listed twice; keep one entry per prop");
        }
        if (!text("theme", def.theme) ||
            std::find(kThemes.begin(), kThemes.end(), def.theme) == kThemes.end()) {
            return fail("\"theme\" must be one of market, street, depot");
        }
        if (!text("kind", def.kind)) {
            return fail("needs a \"kind\" (its family, such as shelf or car)");
        }
        std::string role;
        if (!text("role", role) || !propRoleFromName(role)) {
            return fail("\"role\" must be one of cover, tall, wall, floor, loose, decor");
        }
        def.role = *propRoleFromName(role);
        if (!text("shape", def.shape) || !shapes.count(def.shape)) {
            return fail(fmt::format("\"shape\" '{}' is not one of the catalogue's shapes", def.shape));
        }
        if (!p.contains("size") || !readVec3(p["size"], def.size) || !positive(def.size)) {
            return fail("\"size\" must be three positive numbers in metres [x, y, z]");
        }
        std::string colour;
        if (!text("color", colour) || !engine::parseHexColor(colour, def.color)) {
            return fail("\"color\" must be a colour written #RRGGBB");
        }
        // The test is on the JSON number type, so 10.0 is refused although its value is whole.
        if (!p.contains("hp") || !p["hp"].is_number_integer() || p["hp"].get<int>() < 1) {
            return fail("\"hp\" must be a whole number of hit points, 1 or more");
        }
        def.hp = p["hp"].get<int>();
        def.move = p.value("move", false);
        def.noNav = p.value("noNav", false);
        def.mass = p.value("mass", 0.0f);
        // Mass defaults to 0, so a movable prop that leaves it out fails here. A fixed prop may
        // carry any mass, as the template ignores it.
        if (def.move && !(def.mass > 0)) {
            return fail("a movable prop needs a \"mass\" above 0 (kilograms)");
        }
        // Muting comes before shading, so all parts are tinted from the same muted colour. A shade
        // above 1 can push a channel past the top, hence the cap: 0.9 at shade 1.2 gives 1.08 and
        // is stored as 1.
        def.color = Muted(def.color);
        for (const PropPart& part : shapes.find(def.shape)->second) {
            engine::Color c = def.color;
            c.r = std::min(1.0f, c.r * part.shade);
            c.g = std::min(1.0f, c.g * part.shade);
            c.b = std::min(1.0f, c.b * part.shade);
            // The products are per axis: a centre of (0, 0.5, 0) in a prop of size (2, 3, 1) lands
            // at (0, 1.5, 0), halfway up.
            def.boxes.push_back({part.center * def.size, part.size * def.size, c});
        }
        // The size before the push is the new record's position, and the name must be read before
        // the record is moved away on the next step.
        catalogue.m_index.emplace(def.name, catalogue.m_props.size());
        catalogue.m_props.push_back(std::move(def));
    }
    if (catalogue.m_props.empty()) {
        error = "the prop catalogue lists no props";
        return std::nullopt;
    }
    return catalogue;
}

engine::Color PropCatalogue::Muted(const engine::Color& c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    // Black returns before the division by `hi`, and greys have saturation 0 and return before
    // `move` would divide by `hi - lo`.
    if (hi <= 0.0f || (hi - lo) / hi <= kMostSaturation) {
        return c;
    }
    // Each channel keeps its place between the darkest and the brightest: the hue and the brightness stay.
    const float newLo = hi * (1.0f - kMostSaturation);
    // Example: (1, 0.2, 0) has saturation 1, so `newLo` is 0.58 and the result is (1, 0.664,
    // 0.58).
    auto move = [&](float v) { return newLo + (v - lo) * (hi - newLo) / (hi - lo); };
    return {move(c.r), move(c.g), move(c.b), c.a};
}

// The pointer leads into the catalogue's own vector, so it must not outlive the catalogue. An
// unknown name gives null.
const PropDef* PropCatalogue::find(std::string_view name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_props[it->second];
}

// Brace lists of key and value pairs become JSON objects here, so wherever a list is meant
// `json::array` is spelled out.
json PropCatalogue::buildTemplate(const PropDef& prop) {
    json components = json::array();
    json environment = {{"type", kPropComponent}};
    // The mass key exists only for movable props, rounded to two decimals: 2.678 is written as
    // 2.68.
    if (prop.move) {
        environment["mass"] = std::round(static_cast<double>(prop.mass) * 100.0) / 100.0;
    }
    components.push_back(environment);
    for (const PropDef::Box& box : prop.boxes) {
        components.push_back(
            {{"type", kBoxColliderComponent}, {"center", vec(box.center)}, {"size", vec(box.size)}});
    }
    if (!prop.noNav) {
        // Floor slabs are walked on; everything else is carved out of the walkable surface.
        components.push_back({{"type", kNavMarkerComponent},
                              {"area", prop.role == PropRole::Floor ? "Walkable" : "NotWalkable"}});
    }
    // Children follow the order of the boxes and use the same centres and sizes as the colliders,
    // so what is drawn and what is hit coincide.
    json children = json::array();
    for (size_t i = 0; i < prop.boxes.size(); ++i) {
        const PropDef::Box& box = prop.boxes[i];
        children.push_back(
            {{"name", fmt::format("part{}", i)},
             {"position", vec(box.center)},
             {"scale", vec(box.size)},
             {"components",
              json::array({{{"type", kMeshRendererComponent},
                            {"mesh", "Box"},
                            {"material", {{"shader", kPropShader}, {"_Color", hexColor(box.color)}}}}})}});
    }
    // Hit points, theme and kind are not part of the template; code that needs them has to read
    // the PropDef.
    return {{"name", prop.name},
            {"tag", prop.role == PropRole::Floor ? "ground" : "wall"},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

} // namespace game
