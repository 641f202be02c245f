#include "engine/resources/Template.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace engine {

using nlohmann::json;

Template::Template(std::string path, json root)
    : m_path(std::move(path)), m_root(std::make_shared<const json>(std::move(root))) {}

bool parseHexColor(std::string_view text, Color& out) {
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
        return false;
    }
    unsigned value = 0;
    for (char ch : text.substr(1)) {
        value <<= 4;
        if (ch >= '0' && ch <= '9') {
            value |= static_cast<unsigned>(ch - '0');
        } else if (ch >= 'a' && ch <= 'f') {
            value |= static_cast<unsigned>(ch - 'a' + 10);
        } else if (ch >= 'A' && ch <= 'F') {
            value |= static_cast<unsigned>(ch - 'A' + 10);
        } else {
            return false;
        }
    }
    if (text.size() == 7) {
        out = Color::fromHex(value);
    } else {
        out = Color::fromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
    }
    return true;
}

namespace {

std::string pointerChild(std::string_view path, std::string_view key);
std::string pointerChild(std::string_view path, size_t index);

// Where a node or a setting sits in its file: a chain of steps back to the root, spelled out as a
// JSON pointer only when a message needs it (building never pays for the text).
struct Place {
    const Place* up = nullptr; // null at the root
    std::string_view key;      // a member's name, unless `isIndex`
    size_t index = 0;
    bool isIndex = false;

    Place member(std::string_view name) const { return Place{this, name, 0, false}; }
    Place item(size_t i) const { return Place{this, {}, i, true}; }
    std::string pointer() const {
        if (!up) {
            return {};
        }
        return isIndex ? pointerChild(up->pointer(), index) : pointerChild(up->pointer(), key);
    }
};

// The template being built and the component whose settings are being read, so that a malformed
// setting read by jsonVec3, jsonVec2 or jsonColor is reported with the file and its place.
struct SettingsPlace {
    const Template* owner = nullptr; // the template the settings belong to
    std::string_view file;
    const Place* at = nullptr; // the component's settings object
    const json* settings = nullptr;
};
thread_local const SettingsPlace* t_settingsPlace = nullptr;

// Names the component being configured for as long as it lives (a component may build a template of
// its own while it reads its settings).
class SettingsScope {
public:
    explicit SettingsScope(const SettingsPlace& place) : m_previous(t_settingsPlace) {
        t_settingsPlace = &place;
    }
    ~SettingsScope() { t_settingsPlace = m_previous; }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

private:
    const SettingsPlace* m_previous;
};

// A value as a message quotes it: its JSON text, long ones cut short.
std::string shown(const json& v) {
    std::string text = v.dump();
    if (text.size() > 48) {
        text = text.substr(0, 45) + "...";
    }
    return text;
}

std::string pointerChild(std::string_view path, std::string_view key) {
    std::string out(path);
    out += '/';
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string pointerChild(std::string_view path, size_t index) {
    return std::string(path) + "/" + std::to_string(index);
}

// The JSON pointer of `target` inside `node` (found by address), or nothing.
bool findPointer(const json& node, const json* target, std::string& path) {
    if (&node == target) {
        return true;
    }
    const size_t mark = path.size();
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            path = pointerChild(path, it.key());
            if (findPointer(it.value(), target, path)) {
                return true;
            }
            path.resize(mark);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) {
            path = pointerChild(path, i);
            if (findPointer(node[i], target, path)) {
                return true;
            }
            path.resize(mark);
        }
    }
    return false;
}

// A malformed setting of a component: reported with the file and the setting's place when a template
// is being built, silently defaulted otherwise (callers outside templates check their own input).
void settingFault(const json& owner, const char* key, std::string_view expected, const json& found) {
    const SettingsPlace* place = t_settingsPlace;
    if (!place) {
        return;
    }
    const std::string at = place->at->pointer();
    std::string path = at;
    if (!place->settings || !findPointer(*place->settings, &owner, path)) {
        path = at + "/...";
    }
    logError("{}: {}: expected {}, found {}; the setting keeps its default.", place->file,
             pointerChild(path, key), expected, shown(found));
}

// The numbers of a list, or of an object's members "x", "y", "z" (a missing member keeps `fallback`'s);
// false when one of them is not a number.
template <int N> bool readNumbers(const json& v, const float* fallback, float* out, const json*& bad) {
    static constexpr const char* names[3] = {"x", "y", "z"};
    for (int i = 0; i < N; ++i) {
        const json* e = nullptr;
        if (v.is_array()) {
            e = &v[static_cast<size_t>(i)];
        } else if (auto it = v.find(names[i]); it != v.end()) {
            e = &*it;
        }
        if (!e) {
            out[i] = fallback[i];
        } else if (e->is_number()) {
            out[i] = e->get<float>();
        } else {
            bad = e;
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// A vector of N numbers under `key`: a list or an object of members "x", "y"(, "z").
template <int N, typename V>
V jsonVector(const json& j, const char* key, const V& fallback, std::string_view expected) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    V out = fallback;
    const json* bad = nullptr;
    if (((it->is_array() && it->size() >= N) || it->is_object()) &&
        readNumbers<N>(*it, &fallback.x, &out.x, bad)) {
        return out;
    }
    settingFault(j, key, expected, *it);
    return fallback;
}

} // namespace

Vec3 jsonVec3(const json& j, const char* key, const Vec3& fallback) {
    if (auto it = j.find(key); it != j.end() && it->is_number()) {
        return Vec3(it->get<float>());
    }
    return jsonVector<3>(j, key, fallback, "three numbers, as [x, y, z]");
}

Vec2 jsonVec2(const json& j, const char* key, const Vec2& fallback) {
    return jsonVector<2>(j, key, fallback, "two numbers, as [x, y]");
}

Color jsonColor(const json& j, const char* key, const Color& fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    Color c = fallback;
    if (it->is_string() && parseHexColor(it->get<std::string>(), c)) {
        return c;
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4) &&
        std::all_of(it->begin(), it->end(), [](const json& e) { return e.is_number(); })) {
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                it->size() == 4 ? (*it)[3].get<float>() : 1.0f};
    }
    settingFault(j, key, "a colour, as \"#RRGGBB\" or [r, g, b]", *it);
    return fallback;
}

namespace {

constexpr int kMaxTemplateDepth = 16;

// One instantiation: the scene it builds into and the first object it made, which carries the rest.
struct Build {
    Scene& scene;
    GameObject* first = nullptr;
};

// The file a message names: the resource path with its extension.
std::string fileOf(const std::string& path) {
    return path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0 ? path : path + ".json";
}

// A value of the wrong kind: the file, the place, what was expected and found, and what became of it.
void fault(const std::string& file, const Place& at, std::string_view expected, const json& found,
           std::string_view outcome) {
    const std::string path = at.pointer();
    logError("{}: {}: expected {}, found {}; {}.", file, path.empty() ? "/" : path, expected, shown(found),
             outcome);
}

// Reads a position, rotation or scale of a node; false (reported) when it is malformed.
bool readNodeVector(const json& v, const char* key, const std::string& file, const Place& node, Vec3& out) {
    const Place at = node.member(key);
    if (v.is_number()) {
        out = Vec3(v.get<float>());
        return true;
    }
    if (!(v.is_array() && v.size() >= 3) && !v.is_object()) {
        fault(file, at, "three numbers, as [x, y, z]", v, "the object keeps its " + std::string(key));
        return false;
    }
    const json* bad = nullptr;
    Vec3 read = out;
    if (!readNumbers<3>(v, &out.x, &read.x, bad)) {
        std::string where = at.pointer();
        findPointer(v, bad, where);
        logError("{}: {}: expected {}, found {}; {}.", file, where, "a number", shown(*bad),
                 "the object keeps its " + std::string(key));
        return false;
    }
    out = read;
    return true;
}

// The settings a node may carry, found in one pass over its members (null: not given).
struct NodeKeys {
    const json* templateRef = nullptr;
    const json* name = nullptr;
    const json* tag = nullptr;
    const json* layer = nullptr;
    const json* position = nullptr;
    const json* rotation = nullptr;
    const json* scale = nullptr;
    const json* components = nullptr;
    const json* children = nullptr;
    const json* active = nullptr;
};

NodeKeys keysOf(const json& node) {
    NodeKeys keys;
    if (!node.is_object()) {
        return keys;
    }
    const std::pair<std::string_view, const json * NodeKeys::*> known[] = {
        {"template", &NodeKeys::templateRef},
        {"name", &NodeKeys::name},
        {"tag", &NodeKeys::tag},
        {"layer", &NodeKeys::layer},
        {"position", &NodeKeys::position},
        {"rotation", &NodeKeys::rotation},
        {"scale", &NodeKeys::scale},
        {"components", &NodeKeys::components},
        {"children", &NodeKeys::children},
        {"active", &NodeKeys::active}};
    for (const auto& [key, value] : node.get_ref<const json::object_t&>()) {
        for (const auto& [name, slot] : known) {
            if (key == name) {
                keys.*slot = &value;
                break;
            }
        }
    }
    return keys;
}

// The name, tag, layer and transform of a node.
void applyNode(GameObject& go, const NodeKeys& node, const std::string& file, const Place& path) {
    if (const json* it = node.name) {
        if (it->is_string()) {
            go.setName(it->get<std::string>());
        } else {
            fault(file, path.member("name"), "a text", *it, "the object is called '" + go.name() + "'");
        }
    }
    if (const json* it = node.tag) {
        if (it->is_string()) {
            go.setTag(it->get<std::string>());
        } else {
            fault(file, path.member("tag"), "a text", *it, "the object keeps its tag");
        }
    }
    if (const json* it = node.layer) {
        if (it->is_number_integer()) {
            go.setLayer(it->get<int>());
        } else {
            fault(file, path.member("layer"), "a whole number", *it, "the object keeps its layer");
        }
    }
    Transform& t = go.transform();
    Vec3 v(0);
    if (node.position && (v = t.localPosition(), readNodeVector(*node.position, "position", file, path, v))) {
        t.setLocalPosition(v);
    }
    if (node.rotation &&
        (v = t.localEulerAngles(), readNodeVector(*node.rotation, "rotation", file, path, v))) {
        t.setLocalEulerAngles(v);
    }
    if (node.scale && (v = t.localScale(), readNodeVector(*node.scale, "scale", file, path, v))) {
        t.setLocalScale(v);
    }
}

void addComponents(const Template& owner, GameObject& go, const NodeKeys& node, const std::string& file,
                   const Place& path) {
    const json* comps = node.components;
    if (!comps) {
        return;
    }
    const Place listPath = path.member("components");
    if (!comps->is_array()) {
        fault(file, listPath, "a list of components", *comps, "'" + go.name() + "' gets none of them");
        return;
    }
    for (size_t i = 0; i < comps->size(); ++i) {
        const json& c = (*comps)[i];
        const Place at = listPath.item(i);
        if (!c.is_object()) {
            fault(file, at, "a component (an object with a \"type\")", c, "it was skipped");
            continue;
        }
        auto type = c.find("type");
        if (type == c.end()) {
            logError("{}: {}: a component of '{}' has no \"type\"; it was skipped.", file, at.pointer(),
                     go.name());
            continue;
        }
        if (!type->is_string()) {
            fault(file, at.member("type"), "a text", *type, "the component was skipped");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        if (!ComponentRegistry::contains(typeName)) {
            logError("{}: {}: object '{}' names the unknown component '{}'; it was skipped.", file,
                     at.member("type").pointer(), go.name(), typeName);
            continue;
        }
        Component* component = go.addComponent(typeName);
        if (!component) {
            continue;
        }
        const SettingsPlace place{&owner, file, &at, &c};
        const SettingsScope scope(place);
        try {
            component->configure(c);
        } catch (const std::exception& e) {
            // The library's words without its numbering: "type must be number, but is string".
            std::string why = e.what();
            if (const size_t cut = why.find("] ");
                why.rfind("[json.exception", 0) == 0 && cut != std::string::npos) {
                why = why.substr(cut + 2);
            }
            logError("{}: {}: the settings of component '{}' on '{}' are malformed ({}); it keeps the "
                     "settings read "
                     "before the fault.",
                     file, at.pointer(), typeName, go.name(), why);
        }
    }
}

GameObject* build(Build& b, const Template& owner, const json& node, Transform* parent,
                  const std::string& file, const Place& path, int depth) {
    if (depth > kMaxTemplateDepth) {
        const std::string at = path.pointer();
        logError(
            "{}: {}: templates nest deeper than {} levels (a template that includes itself?); the object was "
            "skipped.",
            file, at.empty() ? "/" : at, kMaxTemplateDepth);
        return nullptr;
    }
    const NodeKeys keys = keysOf(node);
    GameObject* go = nullptr;
    if (const json* ref = keys.templateRef) {
        if (!ref->is_string()) {
            fault(file, path.member("template"), "the path of a template", *ref, "the object was skipped");
            return nullptr;
        }
        auto inner = b.scene.services().resources().loadTemplate(ref->get<std::string>());
        if (!inner) {
            logError("{}: {}: the template '{}' it includes is missing; the object was skipped.", file,
                     path.member("template").pointer(), ref->get<std::string>());
            return nullptr;
        }
        go = build(b, *inner, inner->root(), parent, fileOf(inner->path()), Place{}, depth + 1);
        if (!go) {
            return nullptr;
        }
    } else {
        go = b.scene.createObject("GameObject", parent);
        if (!b.first) {
            b.first = go;
        }
    }
    applyNode(*go, keys, file, path);
    addComponents(owner, *go, keys, file, path);
    if (const json* children = keys.children) {
        const Place listPath = path.member("children");
        if (!children->is_array()) {
            fault(file, listPath, "a list of objects", *children, "'" + go->name() + "' gets none of them");
        } else {
            for (size_t i = 0; i < children->size(); ++i) {
                const json& child = (*children)[i];
                if (child.is_object()) {
                    build(b, owner, child, &go->transform(), file, listPath.item(i), depth + 1);
                } else {
                    fault(file, listPath.item(i), "an object", child, "it was skipped");
                }
            }
        }
    }
    if (const json* active = keys.active) {
        if (active->is_boolean()) {
            go->setActive(active->get<bool>());
        } else {
            fault(file, path.member("active"), "true or false", *active, "the object stays as it is");
        }
    }
    return go;
}

// Builds the whole tree in one construction batch, so that awake and onEnable run once the tree
// stands, once each, and only for what was built. Should anything unforeseen throw halfway, what
// was built so far is destroyed before the batch closes and no part of it ever wakes.
GameObject* buildAll(Scene& scene, const Template& owner, Transform* parent,
                     const std::function<void(GameObject&)>& place) {
    const json& root = owner.root();
    const std::string& path = owner.path();
    const std::string file = fileOf(path);
    Build b{scene};
    GameObject* go = nullptr;
    scene.beginConstruction();
    try {
        go = build(b, owner, root, parent, file, Place{}, 0);
        if (go && place) {
            place(*go);
        }
    } catch (const std::exception& e) {
        logError("{}: building the object failed ({}); nothing of it was kept.", file, e.what());
        if (b.first) {
            scene.destroy(b.first);
        }
        go = nullptr;
    }
    scene.endConstruction();
    return go;
}

} // namespace

const Template* Template::building() {
    return t_settingsPlace ? t_settingsPlace->owner : nullptr;
}

const std::string Template::name() const {
    auto it = m_root->find("name");
    return it != m_root->end() && it->is_string() ? it->get<std::string>() : m_path;
}

GameObject* Template::instantiate(Scene& scene, Transform* parent) const {
    return buildAll(scene, *this, parent, nullptr);
}

GameObject* Template::instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
    return buildAll(scene, *this, parent, [&](GameObject& go) {
        go.transform().setPosition(position);
        go.transform().setRotation(rotation);
    });
}

} // namespace engine
