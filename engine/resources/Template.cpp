#include "engine/resources/Template.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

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

Vec3 jsonVec3(const json& j, const char* key, const Vec3& fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    if (it->is_array() && it->size() >= 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
        return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    if (it->is_object()) {
        return {it->value("x", fallback.x), it->value("y", fallback.y), it->value("z", fallback.z)};
    }
    if (it->is_number()) {
        const float v = it->get<float>();
        return {v, v, v};
    }
    return fallback;
}

Vec2 jsonVec2(const json& j, const char* key, const Vec2& fallback) {
    auto it = j.find(key);
    if (it == j.end()) {
        return fallback;
    }
    if (it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    if (it->is_object()) {
        return {it->value("x", fallback.x), it->value("y", fallback.y)};
    }
    return fallback;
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
    if (it->is_array() && it->size() >= 3) {
        c = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
             it->size() >= 4 ? (*it)[3].get<float>() : 1.0f};
        return c;
    }
    return fallback;
}

namespace {

constexpr int kMaxTemplateDepth = 16;

GameObject* build(Scene& scene, const json& node, Transform* parent, const std::string& where, int depth);

void applyNode(GameObject& go, const json& node) {
    if (auto it = node.find("name"); it != node.end() && it->is_string()) {
        go.setName(it->get<std::string>());
    }
    if (auto it = node.find("tag"); it != node.end() && it->is_string()) {
        go.setTag(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) {
        go.setLayer(it->get<int>());
    }
    Transform& t = go.transform();
    if (node.contains("position")) {
        t.setLocalPosition(jsonVec3(node, "position"));
    }
    if (node.contains("rotation")) {
        t.setLocalEulerAngles(jsonVec3(node, "rotation"));
    }
    if (node.contains("scale")) {
        t.setLocalScale(jsonVec3(node, "scale", Vec3(1)));
    }
}

GameObject* build(Scene& scene, const json& node, Transform* parent, const std::string& where, int depth) {
    if (depth > kMaxTemplateDepth) {
        logError("Template {}: templates nest deeper than {} levels (a template that includes itself?).", where,
                 kMaxTemplateDepth);
        return nullptr;
    }
    GameObject* go = nullptr;
    if (auto ref = node.find("template"); ref != node.end() && ref->is_string()) {
        auto inner = Runtime::current().resources().loadTemplate(ref->get<std::string>());
        if (!inner) {
            logError("Template {}: the template '{}' it includes is missing.", where, ref->get<std::string>());
            return nullptr;
        }
        go = build(scene, inner->root(), parent, inner->path(), depth + 1);
        if (!go) {
            return nullptr;
        }
    } else {
        go = scene.createObject(node.value("name", std::string("GameObject")), parent);
    }
    applyNode(*go, node);
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        for (const json& c : *comps) {
            const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
            if (type.empty()) {
                logError("Template {}: a component of '{}' has no \"type\"; it was skipped.", where, go->name());
                continue;
            }
            Component* component = go->addComponent(type);
            if (!component) {
                logError("Template {}: object '{}' names the unknown component '{}'; it was skipped.", where,
                         go->name(), type);
                continue;
            }
            try {
                component->configure(c);
            } catch (const std::exception& e) {
                logError("Template {}: settings of component '{}' on '{}' are malformed ({}); defaults kept.", where,
                         type, go->name(), e.what());
            }
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const json& child : *children) {
            if (child.is_object()) {
                build(scene, child, &go->transform(), where, depth + 1);
            }
        }
    }
    if (auto active = node.find("active"); active != node.end() && active->is_boolean()) {
        go->setActive(active->get<bool>());
    }
    return go;
}

} // namespace

GameObject* Template::instantiate(Scene& scene, Transform* parent) const {
    scene.beginConstruction();
    GameObject* go = build(scene, m_root, parent, m_path, 0);
    scene.endConstruction();
    return go;
}

GameObject* Template::instantiate(Scene& scene, const Vec3& position, const Quat& rotation, Transform* parent) const {
    scene.beginConstruction();
    GameObject* go = build(scene, m_root, parent, m_path, 0);
    if (go) {
        go->transform().setPosition(position);
        go->transform().setRotation(rotation);
    }
    scene.endConstruction();
    return go;
}

} // namespace engine
