#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace engine {

class GameObject;
class Resources;
class Scene;
class Transform;

// An object template: a JSON tree of objects with their components and settings.
//   { "name": "Robot1", "tag": "robot", "active": true,
//     "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "BoxCollider", "size": [1,2,1] } ],
//     "children": [ { "name": "head", ... }, { "template": "Prefabs/Other", "name": "x" } ] }
// A node with "template" copies that template in its place (its own keys override name, tag,
// active and the transform). Instantiating makes a deep copy; components are created through the
// registry by "type", given their settings through configure(), and woken once the tree is built.
// A value of the wrong kind is reported with the file and its JSON path
// ("Prefabs/Role/Player.json: /children/2/components/0/type: expected a text, found 3") and what
// cannot be built from it is skipped: a component without a usable type, a child that is not an
// object, an include that is missing; a malformed name, tag or vector keeps the object's own.
class Template {
public:
    Template(std::string path, nlohmann::json root);

    const std::string& path() const { return m_path; }
    const nlohmann::json& root() const { return *m_root; }
    const std::string name() const;

    GameObject* instantiate(Scene& scene, Transform* parent = nullptr) const;
    GameObject* instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) const;

    // What a component makes of a part of its settings (an animation clip given inline), made once
    // per part of this template and kept with it for every later copy. While a template is being
    // built `make` runs the first time only; for settings given by code it runs every time.
    template <typename T, typename Make>
    static std::shared_ptr<const T> madeOnce(const nlohmann::json& part, Make&& make) {
        const Template* owner = building();
        if (!owner) {
            return make();
        }
        const auto key = std::make_pair(&part, std::type_index(typeid(T)));
        if (auto kept = owner->m_made.find(key); kept != owner->m_made.end()) {
            return std::static_pointer_cast<const T>(kept->second);
        }
        std::shared_ptr<const T> made = make();
        owner->m_made.emplace(key, made);
        return made;
    }

private:
    // The template whose settings are being read just now; null outside a build.
    static const Template* building();

    std::string m_path;
    // Held by pointer so this header can name the tree without the whole JSON library; never null.
    std::shared_ptr<const nlohmann::json> m_root;
    mutable std::map<std::pair<const nlohmann::json*, std::type_index>, std::shared_ptr<const void>> m_made;
};

// Reads [x, y, z] (or {"x":..,"y":..,"z":..}); `fallback` when absent or malformed. While a template
// is being built, a malformed value is reported with the template's file and the setting's place.
Vec3 jsonVec3(const nlohmann::json& j, const char* key, const Vec3& fallback = Vec3(0));
Vec2 jsonVec2(const nlohmann::json& j, const char* key, const Vec2& fallback = Vec2(0));
// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
Color jsonColor(const nlohmann::json& j, const char* key, const Color& fallback = Color{});
bool parseHexColor(std::string_view text, Color& out);

} // namespace engine
