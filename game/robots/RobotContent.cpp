/*
 * Turns one JSON catalogue into the templates that robots, their models, materials, bullets,
 * effects, guns and smoke are made from. parseText reads the text, lets check look for the first
 * fault, and keeps the JSON together with a list of robot rows; build later walks the same JSON
 * and emits one resource per entry. Builder does the model work for both: it holds the skeleton
 * and the rigs, hangs parts and colliders on bones, and writes poses as animation tracks. Because
 * check runs first, build can look up sections and names without testing them again.
 */
#include "game/robots/RobotContent.h"

#include "game/frame/GameObjType.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace game {

// The list is built on the first call and shared afterwards, so the returned reference and the
// views in it stay valid for the whole run.
const std::vector<std::string_view>& RobotContent::Kinds() {
    static const std::vector<std::string_view> kinds = {
        "Robot1",          "RobotReverse",    "RoboFadeOut",     "RobotSmoke",        "NewRobot1",
        "RobotQuick",      "RobotSlow",       "RobotImmobilize", "RobotRandomBullet", "RobotShotgun",
        "RobotShotgun1_3", "RobotShotgun1_4", "RobotShotgun5",   "RobotAIBoss",       "RobotBoomerang",
        "RobotDun",        "RobotLaser",
    };
    return kinds;
}

// The match is exact, including case: "robot1" is not found although "Robot1" is.
bool RobotContent::IsKind(std::string_view kind) {
    const auto& kinds = Kinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

using nlohmann::json;

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};

V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Writes to out only after all three elements have proved to be numbers. On failure out keeps its
// old value, which callers use as the default: set the vector first, then read over it.
bool readV3(const json& j, V3& out) {
    if (!j.is_array() || j.size() != 3) {
        return false;
    }
    for (const auto& e : j) {
        if (!e.is_number()) {
            return false;
        }
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// Rounded to the millimetre (and the hundredth of a degree), so the written templates stay tidy.
json vec(V3 v) {
    auto r = [](float f) {
        const float x = std::round(f * 1000.0f) / 1000.0f;
        // Turns a negative zero into a plain one. For example -0.0004 becomes -0.4, rounds to -0
        // and would otherwise be written as "-0.0".
        return x == 0 ? 0.0f : x;
    };
    return json::array({r(v.x), r(v.y), r(v.z)});
}

// A model's proportions: its height (every length) and its bulk (widths and depths).
struct Build {
    float scale = 1;
    float bulk = 1;
    // Height takes only the scale, while width and depth take both factors. With scale 2 and bulk
    // 1.5 the vector (1, 1, 1) becomes (3, 2, 3).
    V3 apply(V3 v) const { return {v.x * bulk * scale, v.y * scale, v.z * bulk * scale}; }
};

// An empty parent marks the top of the skeleton; the walks up the bone tree stop there.
struct Bone {
    std::string name;
    std::string parent;
    V3 rest; // world position at rest, metres, scale 1
};

// Describes a rig only by how it differs from the skeleton. A bone in neither map keeps its
// standard name and parent.
struct Rig {
    std::map<std::string, std::string> names;   // standard name -> this rig's name
    std::map<std::string, std::string> parents; // standard name -> standard name of another parent
};

// Works in standard bone names throughout and translates to a rig's names only when a node or a
// path is written. It keeps a reference to the catalogue, so the JSON must outlive the builder and
// stay where it is while the builder is used.
class Builder {
public:
    // In parseText this runs before check, since check asks the builder about rigs. A field of the
    // wrong type therefore throws from here, and parseText turns the JSON exception into an error
    // message.
    explicit Builder(const json& root) : m_root(root) {
        for (const auto& b : root.at("skeleton")) {
            Bone bone{b[0].get<std::string>(), b[1].get<std::string>(), {}};
            readV3(b[2], bone.rest);
            // The map sorts bones by name, so the catalogue's order is kept separately; rigNode
            // lists child bones in that order.
            m_order.push_back(bone.name);
            m_bones[bone.name] = bone;
        }
        for (const auto& [name, r] : root.at("rigs").items()) {
            Rig rig;
            if (r.contains("names")) {
                for (const auto& [k, v] : r.at("names").items()) {
                    rig.names[k] = v.get<std::string>();
                }
            }
            if (r.contains("parents")) {
                for (const auto& [k, v] : r.at("parents").items()) {
                    rig.parents[k] = v.get<std::string>();
                }
            }
            m_rigs[name] = rig;
        }
    }

    // Builds the whole template of one model: rest positions first, then parts and colliders
    // grouped by bone, then a node tree for each rig, and last the animator whose track paths
    // address those trees.
    json model(const std::string& name, const json& m) const {
        Build build{m.value("scale", 1.0f), m.value("bulk", 1.0f)};
        std::map<std::string, V3> rest;
        for (const auto& [bone, b] : m_bones) {
            rest[bone] = b.rest;
        }
        if (m.contains("bones")) {
            for (const auto& [bone, at] : m.at("bones").items()) {
                // An override is a position in the same space as the skeleton's, not an offset.
                // Moving a parent from y 1.0 to 1.2 leaves a child at 1.5 where it was; only its
                // local offset shrinks from 0.5 to 0.3. A malformed entry keeps the skeleton's
                // position.
                readV3(at, rest[bone]);
            }
        }
        std::map<std::string, json> parts; // bone -> its part nodes
        int index = 0;
        // Turns one part into a node and files it under its bone. The index runs on over the whole
        // model, shared sets included, so the generated names stay distinct.
        auto addPart = [&](const json& p) {
            const std::string bone = p.at("bone").get<std::string>();
            const std::string paint = p.value("paint", std::string("skin"));
            // The paint is either one of three roles or a colour itself. A role shows in the
            // node's name and gets the same placeholder grey; anything else is used as the colour,
            // so a third part painted "#FF0000" becomes "Part_2" in that colour.
            const bool painted = paint == "skin" || paint == "accent" || paint == "glow";
            std::string prefix = paint == "skin"     ? "Skin"
                                 : paint == "accent" ? "Accent"
                                 : paint == "glow"   ? "Glow"
                                                     : "Part";
            V3 at, size{1, 1, 1}, rotation;
            readV3(p.value("at", json::array({0, 0, 0})), at);
            readV3(p.value("size", json::array({1, 1, 1})), size);
            readV3(p.value("rotation", json::array({0, 0, 0})), rotation);
            const std::string colour = painted ? std::string("#8A94A6") : paint;
            json renderer = {{"type", "MeshRenderer"}, {"mesh", p.value("shape", std::string("Box"))}};
            if (!p.value("lit", true)) {
                // A light of its own (an eye, a lamp): drawn in its colour whatever the sun does.
                renderer["material"] = {{"shader", "CustomShader/Unlit/Object"}, {"_Color", colour}};
                renderer["castShadows"] = false;
            } else {
                renderer["color"] = colour;
            }
            // Position and size follow the model's proportions, so one part set fits models of
            // different builds. The rotation below is an angle and is left unscaled.
            json node = {{"name", fmt::format("{}_{}", prefix, index++)},
                         {"position", vec(build.apply(at))},
                         {"scale", vec(build.apply(size))},
                         {"components", json::array({renderer})}};
            if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) {
                node["rotation"] = vec(rotation);
            }
            parts[bone].push_back(std::move(node));
        };
        for (const auto& entry : m.at("parts")) {
            // A string names a shared part set, whose parts are added as if they were written in
            // the model; an object is a part of this model alone.
            if (entry.is_string()) {
                for (const auto& p : m_root.at("partSets").at(entry.get<std::string>())) {
                    addPart(p);
                }
            } else {
                addPart(entry);
            }
        }
        std::map<std::string, json> colliders;
        // The hit boxes come from one list common to the models and are fitted to each by its
        // build, so they grow and widen with the body.
        for (const auto& c : m_root.at("colliders")) {
            const std::string bone = c.at("bone").get<std::string>();
            V3 center;
            readV3(c.value("center", json::array({0, 0, 0})), center);
            json comp = {{"type", c.at("shape").get<std::string>()}, {"center", vec(build.apply(center))}};
            if (c.contains("size")) {
                V3 size;
                readV3(c.at("size"), size);
                comp["size"] = vec(build.apply(size));
            }
            if (c.contains("radius")) {
                // A radius is a single number and cannot stretch by axis, so it takes both
                // factors: 0.2 with scale 1.5 and bulk 1.2 gives 0.36.
                comp["radius"] =
                    std::round(c.at("radius").get<float>() * build.scale * build.bulk * 1000.0f) / 1000.0f;
            }
            colliders[bone].push_back(std::move(comp));
        }

        const std::vector<std::string> rigs = m.at("rigs").get<std::vector<std::string>>();
        json children = json::array();
        for (size_t r = 0; r < rigs.size(); ++r) {
            // The first rig carries the body and the hit boxes; a second one only mirrors the bones
            // under its own names, so kinds written for either rig find their head and muzzle.
            children.push_back(rigNode(rigs[r], "root", rest, build, r == 0 ? &parts : nullptr,
                                       r == 0 ? &colliders : nullptr));
        }
        // The default state is fixed by name, so the poses have to include one called "Idle".
        json animator = {{"type", "Animator"}, {"default", "Idle"}, {"states", states(m, rigs, rest, build)}};
        return {{"name", "juese_" + name}, {"components", json::array({animator})}, {"children", children}};
    }

    // The standard bone names from the skeleton's root down to `bone`.
    std::vector<std::string> chain(const Rig& rig, const std::string& bone) const {
        std::vector<std::string> out;
        // Climbs from the bone to the top and inserts each step at the front, which gives
        // root-first order. A rig's parent overrides must still lead up to a bone without a
        // parent, or the climb would not end.
        for (std::string b = bone; !b.empty(); b = parentOf(rig, b)) {
            out.insert(out.begin(), b);
        }
        return out;
    }

    // Joins the chain with "/" in the rig's own names. The result starts with the root bone
    // because the rig's root node is a direct child of the node that carries the animator.
    std::string path(const std::string& rigName, const std::string& bone) const {
        const Rig& rig = m_rigs.at(rigName);
        std::string p;
        for (const std::string& b : chain(rig, bone)) {
            p += (p.empty() ? "" : "/") + nameIn(rig, b);
        }
        return p;
    }

    bool hasBone(const std::string& bone) const { return m_bones.count(bone) > 0; }
    bool hasRig(const std::string& rig) const { return m_rigs.count(rig) > 0; }

private:
    std::string parentOf(const Rig& rig, const std::string& bone) const {
        auto it = rig.parents.find(bone);
        return it != rig.parents.end() ? it->second : m_bones.at(bone).parent;
    }
    static std::string nameIn(const Rig& rig, const std::string& bone) {
        auto it = rig.names.find(bone);
        return it != rig.names.end() ? it->second : bone;
    }
    // Rest positions are absolute, but nodes need offsets from their parent, so both are scaled
    // and then subtracted. At scale 2 a bone at y 1.5 under a parent at 1.2 gets 3.0 - 2.4 = 0.6.
    // Plain subtraction is enough because bone nodes are written without a rest rotation. A bone
    // moved to another parent by its rig keeps its place, since the offset is taken from that
    // parent.
    V3 localRest(const Rig& rig, const std::string& bone, const std::map<std::string, V3>& rest,
                 const Build& build) const {
        const std::string parent = parentOf(rig, bone);
        const V3 at = build.apply(rest.at(bone));
        return parent.empty() ? at : at - build.apply(rest.at(parent));
    }

    // Writes the bone and, by recursion, all bones below it. Null parts and colliders give a bare
    // skeleton, which is how a second rig avoids drawing the body or taking hits twice.
    json rigNode(const std::string& rigName, const std::string& bone, const std::map<std::string, V3>& rest,
                 const Build& build, const std::map<std::string, json>* parts,
                 const std::map<std::string, json>* colliders) const {
        const Rig& rig = m_rigs.at(rigName);
        json node = {{"name", nameIn(rig, bone)}, {"position", vec(localRest(rig, bone, rest, build))}};
        json children = json::array();
        if (parts) {
            if (auto it = parts->find(bone); it != parts->end()) {
                for (const auto& p : it->second) {
                    children.push_back(p);
                }
            }
        }
        if (colliders) {
            if (auto it = colliders->find(bone); it != colliders->end()) {
                // Only bones that carry a collider get the tag, so it sits on the same node as the
                // hit box.
                node["tag"] = "robot";
                node["components"] = it->second;
            }
        }
        for (const std::string& child : m_order) {
            // Asks the rig for the parent, not the skeleton, so that the tree has the same shape
            // as the paths that the animation tracks use.
            if (parentOf(rig, child) == bone) {
                children.push_back(rigNode(rigName, child, rest, build, parts, colliders));
            }
        }
        if (!children.empty()) {
            node["children"] = std::move(children);
        }
        return node;
    }

    // Makes one animator state per pose, with tracks for each rig of the model so that a mirrored
    // skeleton moves along with the first.
    json states(const json& model, const std::vector<std::string>& rigs,
                const std::map<std::string, V3>& rest, const Build& build) const {
        json poses = m_root.at("poses");
        if (model.contains("poses")) {
            for (const auto& [name, pose] : model.at("poses").items()) {
                // A model's pose replaces the shared one of the same name as a whole; its keys are
                // not merged. A new name adds a state.
                poses[name] = pose;
            }
        }
        // Every clip keys every bone any clip moves, so a state never inherits a pose of the last one.
        std::set<std::string> rotated, moved;
        for (const auto& [name, pose] : poses.items()) {
            for (const auto& key : pose.at("keys")) {
                for (const auto& [bone, k] : key.at("bones").items()) {
                    (k.contains("offset") ? moved : rotated).insert(bone);
                    // A key with only an offset makes the bone a moved one, a key with both makes
                    // it moved and rotated, and an empty key counts as rotated. A bone that is
                    // never rotated thus gets no rotation keys.
                    if (k.contains("rotation")) {
                        rotated.insert(bone);
                    }
                }
            }
        }
        json out = json::object();
        for (const auto& [name, pose] : poses.items()) {
            json tracks = json::array();
            for (const std::string& rigName : rigs) {
                const Rig& rig = m_rigs.at(rigName);
                std::set<std::string> bones = rotated;
                bones.insert(moved.begin(), moved.end());
                for (const std::string& bone : bones) {
                    json keys = json::array();
                    for (const auto& key : pose.at("keys")) {
                        json k = {{"t", key.at("t")}};
                        // A bone that this key leaves out gets an empty object, so the lookups
                        // below fall back to no rotation and no offset, which is its rest pose.
                        // The expression yields a temporary, kept alive by the reference.
                        const json& b =
                            key.at("bones").contains(bone) ? key.at("bones").at(bone) : json::object();
                        if (rotated.count(bone)) {
                            k["rotation"] = b.value("rotation", json::array({0, 0, 0}));
                        }
                        if (moved.count(bone)) {
                            V3 offset;
                            readV3(b.value("offset", json::array({0, 0, 0})), offset);
                            // A position key replaces the node's local position, so the rest
                            // offset has to be added in. With a rest y of 0.6 at scale 2, an
                            // offset of -0.1 gives 0.6 - 0.2 = 0.4.
                            k["position"] = vec(localRest(rig, bone, rest, build) + build.apply(offset));
                        }
                        keys.push_back(std::move(k));
                    }
                    tracks.push_back({{"path", path(rigName, bone)}, {"keys", std::move(keys)}});
                }
            }
            json state = {
                {"clip",
                 {{"length", pose.at("length")}, {"loop", pose.value("loop", true)}, {"tracks", tracks}}}};
            // The key is left out entirely when the pose names no following state.
            if (pose.contains("next")) {
                state["next"] = pose.at("next");
            }
            out[name] = std::move(state);
        }
        return out;
    }

    const json& m_root;
    std::vector<std::string> m_order;
    std::map<std::string, Bone> m_bones;
    std::map<std::string, Rig> m_rigs;
};

// Makes a node for the simple meshes that have no skeleton. Position, size and rotation are copied
// as written, without the scaling and rounding that model parts get. The colour has no default and
// must be there, which checkMeshes makes sure of.
json meshNode(const json& p, int index) {
    json node = {{"name", p.value("name", fmt::format("Part_{}", index))},
                 {"position", p.value("at", json::array({0, 0, 0}))},
                 {"scale", p.value("size", json::array({1, 1, 1}))},
                 {"components", json::array({{{"type", "MeshRenderer"},
                                              {"mesh", p.value("shape", std::string("Box"))},
                                              {"material",
                                               {{"shader", p.value("shader", std::string("Standard"))},
                                                {"_Color", p.at("color")}}}}})}};
    if (p.contains("rotation")) {
        node["rotation"] = p.at("rotation");
    }
    return node;
}

json meshChildren(const json& parts) {
    json children = json::array();
    int i = 0;
    for (const auto& p : parts) {
        // The index counts named parts too, so an unnamed part that follows one named part is
        // called "Part_1".
        children.push_back(meshNode(p, i++));
    }
    return children;
}

// Finds the first fault of the catalogue, or "".
std::string check(const json& root, const Builder& builder) {
    // The sections are tested before anything else because the checks below, and build later,
    // fetch them with at(). The optional "rim" and "robotDefaults" are not in the list.
    for (const char* key :
         {"skeleton", "rigs", "poses", "partSets", "colliders", "models", "bases", "accents", "materials",
          "marker", "robots", "bullets", "effects", "guns", "smoke"}) {
        if (!root.contains(key)) {
            return fmt::format("the section \"{}\" is missing", key);
        }
    }
    std::set<std::string> bones;
    for (const auto& b : root.at("skeleton")) {
        V3 v;
        // The order of the tests matters: the elements are read only once the entry is known to be
        // an array of three.
        if (!b.is_array() || b.size() != 3 || !b[0].is_string() || !b[1].is_string() || !readV3(b[2], v)) {
            return "skeleton: each bone is [name, parent, [x, y, z]]: " + b.dump();
        }
        const std::string parent = b[1].get<std::string>();
        // The set holds just the bones read so far, so a parent must come earlier in the list.
        // That also rules out loops in the skeleton.
        if (!parent.empty() && !bones.count(parent)) {
            return "skeleton: bone \"" + b[0].get<std::string>() + "\" comes before its parent \"" + parent +
                   "\"";
        }
        bones.insert(b[0].get<std::string>());
    }
    // "root" is where the rig trees start, and the other two are the bones that robots look up for
    // their head and muzzle.
    if (!bones.count("root") || !bones.count(RobotContent::kHeadBone) ||
        !bones.count(RobotContent::kMuzzleBone)) {
        return "skeleton: the bones \"root\", \"Head\" and \"qiangkou\" are needed";
    }
    for (const auto& [name, rig] : root.at("rigs").items()) {
        for (const char* section : {"names", "parents"}) {
            if (rig.contains(section)) {
                for (const auto& [bone, v] : rig.at(section).items()) {
                    // Both sections are keyed by standard bone names. A misspelt key would
                    // otherwise be ignored silently, leaving the bone with its standard name or
                    // parent.
                    if (!bones.count(bone) || !v.is_string()) {
                        return fmt::format("rig \"{}\": {} entry \"{}\" is not a bone of the skeleton", name,
                                           section, bone);
                    }
                }
            }
        }
    }
    for (const auto& [name, pose] : root.at("poses").items()) {
        if (!pose.contains("length") || !pose.at("length").is_number() ||
            pose.at("length").get<float>() <= 0 || !pose.contains("keys") || !pose.at("keys").is_array() ||
            pose.at("keys").empty()) {
            return "pose \"" + name + "\": give a positive \"length\" and a list of \"keys\"";
        }
        for (const auto& key : pose.at("keys")) {
            if (!key.contains("t") || !key.contains("bones") || !key.at("bones").is_object()) {
                return "pose \"" + name + "\": each key has a time \"t\" and \"bones\"";
            }
            for (const auto& [bone, k] : key.at("bones").items()) {
                if (!bones.count(bone)) {
                    return "pose \"" + name + "\": \"" + bone + "\" is not a bone of the skeleton";
                }
            }
        }
    }
    // Serves part sets and models alike. A string must name an existing set, and the contents of
    // that set are checked in its own turn by the loop over the sets.
    auto checkParts = [&](const std::string& where, const json& parts) -> std::string {
        for (const auto& p : parts) {
            if (p.is_string()) {
                if (!root.at("partSets").contains(p.get<std::string>())) {
                    return where + ": no part set \"" + p.get<std::string>() + "\"";
                }
                continue;
            }
            if (!p.contains("bone") || !bones.count(p.at("bone").get<std::string>())) {
                return where + ": part " + p.dump() +
                       " needs the \"bone\" it hangs on, a bone of the skeleton";
            }
        }
        return "";
    };
    for (const auto& [name, set] : root.at("partSets").items()) {
        if (auto e = checkParts("part set \"" + name + "\"", set); !e.empty()) {
            return e;
        }
    }
    for (const auto& c : root.at("colliders")) {
        if (!c.contains("bone") || !bones.count(c.at("bone").get<std::string>()) || !c.contains("shape")) {
            return "colliders: " + c.dump() + " needs a \"bone\" of the skeleton and a \"shape\"";
        }
    }
    for (const auto& [name, m] : root.at("models").items()) {
        // At least one rig is required because the first one carries the body and the hit boxes.
        if (!m.contains("rigs") || !m.at("rigs").is_array() || m.at("rigs").empty()) {
            return "model \"" + name + "\": list its \"rigs\"";
        }
        for (const auto& r : m.at("rigs")) {
            if (!r.is_string() || !builder.hasRig(r.get<std::string>())) {
                return "model \"" + name + "\": unknown rig " + r.dump();
            }
        }
        if (!m.contains("parts")) {
            return "model \"" + name + "\": list its \"parts\"";
        }
        if (auto e = checkParts("model \"" + name + "\"", m.at("parts")); !e.empty()) {
            return e;
        }
    }
    // Meshes of the marker, bullets, guns and smoke: each part names its colour.
    auto checkMeshes = [](const std::string& where, const json& parts) -> std::string {
        if (!parts.is_array()) {
            return where + ": list its \"parts\"";
        }
        for (const auto& p : parts) {
            if (!p.is_object() || !p.contains("color")) {
                return where + ": part " + p.dump() + " needs a \"color\"";
            }
        }
        return "";
    };
    auto named = [](const json& entry) {
        return entry.is_object() && entry.contains("name") && entry.at("name").is_string();
    };
    // A missing "parts" comes back as null, which is not an array, so checkMeshes reports it like
    // any other wrong value.
    if (auto e = checkMeshes("marker", root.at("marker").value("parts", json())); !e.empty()) {
        return e;
    }
    if (auto e = checkMeshes("smoke", root.at("smoke").value("parts", json())); !e.empty()) {
        return e;
    }
    for (const auto& b : root.at("bullets")) {
        if (!named(b)) {
            return "bullets: " + b.dump() + " needs a \"name\"";
        }
        if (auto e =
                checkMeshes("bullet \"" + b.at("name").get<std::string>() + "\"", b.value("parts", json()));
            !e.empty()) {
            return e;
        }
    }
    // Only the name is required here; build passes the remaining fields on to the particle
    // component as they are.
    for (const auto& e : root.at("effects")) {
        if (!named(e)) {
            return "effects: " + e.dump() + " needs a \"name\"";
        }
    }
    for (const auto& g : root.at("guns")) {
        if (!named(g) || !g.contains("kind") || !g.contains("muzzle")) {
            return "guns: " + g.dump() + " needs a \"name\", the gun \"kind\" and its \"muzzle\" point";
        }
        if (auto e = checkMeshes("gun \"" + g.at("name").get<std::string>() + "\"", g.value("parts", json()));
            !e.empty()) {
            return e;
        }
    }
    for (const auto& c : root.at("colliders")) {
        if (!c.contains("size") && !c.contains("radius")) {
            return "colliders: " + c.dump() + " needs a \"size\" or a \"radius\"";
        }
    }
    for (const auto& material : root.at("materials")) {
        const std::string name = material.get<std::string>();
        // The first underscore separates the two halves, so an accent may contain more of them but
        // a base may not: "a_b_c" means base "a" with accent "b_c". build splits the name in the
        // same way.
        const auto cut = name.find('_');
        if (cut == std::string::npos || !root.at("bases").contains(name.substr(0, cut)) ||
            !root.at("accents").contains(name.substr(cut + 1))) {
            return "material \"" + name +
                   "\": write it as <base>_<accent> with a base and an accent of the catalogue";
        }
    }
    return "";
}

} // namespace

// Returns the content, or nullopt with the first fault in error; on success error is left
// untouched. Broken JSON is recognised by the discarded value, since the parser is told not to
// throw, while fields of the wrong type do throw and are caught at the end.
std::optional<RobotContent> RobotContent::parseText(std::string_view text, std::string& error) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        // These two are tested ahead of check because the Builder's constructor already reads
        // them.
        if (!root.contains("skeleton") || !root.contains("rigs")) {
            error = "the sections \"skeleton\" and \"rigs\" are missing";
            return std::nullopt;
        }
        Builder builder(root);
        if (std::string e = check(root, builder); !e.empty()) {
            error = e;
            return std::nullopt;
        }
        RobotContent content;
        std::set<std::string> seen;
        for (const auto& r : root.at("robots")) {
            RobotRow row;
            row.name = r.value("name", std::string());
            row.kind = r.value("kind", std::string());
            row.barHeight = r.value("barHeight", row.barHeight);
            if (auto it = r.find("children"); it != r.end()) {
                if (!it->is_array()) {
                    error = "robot \"" + row.name + "\": \"children\" must be a list of objects";
                    return std::nullopt;
                }
                row.children = *it;
            }
            if (auto it = r.find("healthBar"); it != r.end()) {
                if (!it->is_object()) {
                    error = "robot \"" + row.name + "\": \"healthBar\" must be an object of bar settings";
                    return std::nullopt;
                }
                row.healthBar = *it;
            }
            const auto type = GameObjTypeFromName(row.name);
            // The name must be one the game knows as a role template, because build makes the
            // resource path from it.
            if (!type || !IsRoleTemplate(*type)) {
                error = "robot \"" + row.name +
                        "\": not a robot template name (NewRobot, Robot1, robot_1 ... robot_30)";
                return std::nullopt;
            }
            // Two rows of the same name would produce two resources with one path.
            if (!seen.insert(row.name).second) {
                error = "robot \"" + row.name + "\" is listed twice";
                return std::nullopt;
            }
            if (row.kind.empty()) {
                error = "robot \"" + row.name + "\": name the \"kind\" component it carries";
                return std::nullopt;
            }
            content.m_robots.push_back(row);
        }
        // Moved last, because root is still being read above and the builder refers to it.
        content.m_root = std::move(root);
        return content;
    } catch (const json::exception& e) {
        error = std::string("a field has the wrong type (") + e.what() + ")";
        return std::nullopt;
    }
}

// Emits the resources section by section and changes nothing in the content, so it can be called
// again with the same result. Each path ends in the name that the entry, or the fixed template,
// carries.
std::vector<GeneratedResource> RobotContent::build() const {
    const json& root = m_root;
    Builder builder(root);
    std::vector<GeneratedResource> out;

    for (const auto& [name, m] : root.at("models").items()) {
        out.push_back({"Prefabs/Role/robot/juese_" + name, builder.model(name, m)});
    }
    for (const auto& entry : root.at("materials")) {
        const std::string name = entry.get<std::string>();
        const auto cut = name.find('_');
        json material = {{"shader", "Standard"},
                         {"_Color", root.at("bases").at(name.substr(0, cut))},
                         {"_AccentColor", root.at("accents").at(name.substr(cut + 1))}};
        // The silhouette glows in the accent, so a robot reads against any prop behind it.
        if (root.contains("rim")) {
            const std::string accent = root.at("accents").at(name.substr(cut + 1)).get<std::string>();
            // Keeps the first seven characters of the accent, "#" and six digits, and appends the
            // rim text in place of any alpha. Accent "#3355AAFF" with rim "80" gives "#3355AA80".
            material["_RimColor"] = accent.substr(0, 7) + root.at("rim").get<std::string>();
        }
        out.push_back({"Prefabs/Role/Materials/" + name, std::move(material)});
    }
    const json& marker = root.at("marker");
    out.push_back(
        {"Prefabs/Role/Jiantou", {{"name", "Jiantou"}, {"children", meshChildren(marker.at("parts"))}}});

    // value() returns a copy, which the reference keeps alive to the end of the function; without
    // the section it is an empty object and the merges below add nothing.
    const json& defaults = root.value("robotDefaults", json::object());
    for (const RobotRow& row : m_robots) {
        json agent = {{"type", "NavMeshAgent"}};
        agent.update(defaults.value("agent", json::object()));
        json bar = {{"type", "HealthBar"}, {"barTemplate", "UI/HealthBar"}, {"healthField", "Health"}};
        // Later layers win: built-in settings, then the catalogue's defaults, then the row's own.
        // The two fields set after the merges cannot be overridden, so a "yOffset" in either layer
        // gives way to the row's barHeight. The merge is shallow, and a nested object is replaced
        // whole.
        bar.update(defaults.value("healthBar", json::object()));
        bar.update(row.healthBar);
        bar["isPlayer"] = false;
        bar["yOffset"] = row.barHeight;
        json robot = {{"name", row.name},
                      {"tag", "robot"},
                      {"components",
                       json::array({{{"type", row.kind}}, agent, bar, {{"type", "HealthBarEventHandler"}}})}};
        if (!row.children.empty()) {
            robot["children"] = row.children;
        }
        out.push_back({"Prefabs/Role/" + row.name, std::move(robot)});
    }

    for (const auto& b : root.at("bullets")) {
        const std::string name = b.at("name").get<std::string>();
        json components = json::array({{{"type", "Bullet"}}});
        // The curve component is added only for bullets that bring a curve of their own.
        if (b.contains("curve")) {
            components.push_back({{"type", "AnimationCurveForBullet"}, {"curve", b.at("curve")}});
        }
        out.push_back({"BulletPrefab/" + name,
                       {{"name", name},
                        {"tag", "bullet"},
                        {"components", components},
                        {"children", meshChildren(b.at("parts"))}}});
    }
    for (const auto& e : root.at("effects")) {
        const std::string name = e.at("name").get<std::string>();
        // The entry itself becomes the component: the name moves to the node, and the type and
        // stop action are set after the copy so the catalogue cannot change them. Effects share
        // the "BulletPrefab/" prefix with bullets, so names must differ across both lists.
        json burst = e;
        burst.erase("name");
        burst["type"] = "ParticleBurst";
        burst["stopAction"] = "Destroy";
        out.push_back({"BulletPrefab/" + name, {{"name", name}, {"components", json::array({burst})}}});
    }
    for (const auto& g : root.at("guns")) {
        const std::string name = g.at("name").get<std::string>();
        // The muzzle is the gun's first child.
        json children = json::array({{{"name", "Muzzle"}, {"position", g.at("muzzle")}}});
        // The parts follow the muzzle node, yet their default names still count from "Part_0".
        for (auto& c : meshChildren(g.at("parts"))) {
            children.push_back(std::move(c));
        }
        out.push_back({"Prefabs/Gun/" + name,
                       {{"name", name},
                        {"components", json::array({{{"type", g.at("kind")}}})},
                        {"children", children}}});
    }
    // Mass and radius have fallbacks, so the smoke entry needs nothing but its parts.
    const json& smoke = root.at("smoke");
    out.push_back(
        {"Prefabs/Pool/Throw_Smoke",
         {{"name", "Throw_Smoke"},
          {"components",
           json::array({{{"type", "Rigidbody"}, {"mass", smoke.value("mass", 0.4f)}, {"useGravity", true}},
                        {{"type", "SphereCollider"}, {"radius", smoke.value("radius", 0.12f)}},
                        {{"type", "ThrowSmoke"}}})},
          {"children", meshChildren(smoke.at("parts"))}}});
    return out;
}

} // namespace game
