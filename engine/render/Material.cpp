/*
 * Keeps a shader name with its named colours and numbers, and builds such materials from JSON or
 * from resource files. setShader resolves the name to a Shading once, so drawing needs no search.
 * load finds and parses a file, hands it to fromJson and shares the result through a cache.
 * fromJson reports a bad entry and carries on, while load gives null when the file is missing or
 * does not parse.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct ShaderInfo {
    std::string_view name;
    Shading shading;
};
// Names match exactly, including case. The array size has to grow with each added row.
constexpr std::array<ShaderInfo, 4> kShaders{{
    {"Standard", Shading::Lit},
    {"Lit", Shading::Lit},
    {"CustomShader/Unlit/Object", Shading::Unlit},
    {"Unlit/Color", Shading::Unlit},
}};

const ShaderInfo* findShader(std::string_view name) {
    for (const ShaderInfo& s : kShaders) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

} // namespace

Material::Material(std::string shader, Color color) {
    setShader(std::move(shader));
    setColor(color);
}

void Material::setShader(std::string shader) {
    // The lookup has to come before the move empties the string. An unknown name is kept as given
    // but shaded as Lit.
    const ShaderInfo* info = findShader(shader);
    m_shading = info ? info->shading : Shading::Lit;
    m_shader = std::move(shader);
}

bool Material::isKnownShader(std::string_view shader) {
    return findShader(shader) != nullptr;
}

bool Material::hasProperty(std::string_view name) const {
    // Colours and numbers live in separate maps, so one name can be present in both.
    return m_colors.find(name) != m_colors.end() || m_floats.find(name) != m_floats.end();
}

Color Material::getColor(std::string_view name, const Color& fallback) const {
    auto it = m_colors.find(name);
    return it == m_colors.end() ? fallback : it->second;
}

void Material::setColor(std::string_view name, const Color& value) {
    // The maps compare with std::less<>, so the search needs no temporary string; one is built
    // only when the property is new.
    auto it = m_colors.find(name);
    if (it == m_colors.end()) {
        m_colors.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

float Material::getFloat(std::string_view name, float fallback) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? fallback : it->second;
}

void Material::setFloat(std::string_view name, float value) {
    auto it = m_floats.find(name);
    if (it == m_floats.end()) {
        m_floats.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, std::string_view where) {
    // Starting from a default material means the caller gets something drawable even when j is not
    // an object.
    auto material = std::make_shared<Material>();
    if (!j.is_object()) {
        logError("material in {} is not an object; write it as {{\"shader\": \"Standard\", \"_Color\": "
                 "\"#RRGGBB\"}}",
                 where);
        return material;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "shader") {
            if (!value.is_string()) {
                logError("material in {}: \"shader\" must be a shader name", where);
                continue;
            }
            const std::string name = value.get<std::string>();
            if (!isKnownShader(name)) {
                logWarning(
                    "material in {}: unknown shader \"{}\", drawn with the lit \"Standard\" shader instead",
                    where, name);
            }
            material->setShader(name);
        } else if (value.is_number()) {
            material->setFloat(key, value.get<float>());
        } else if (value.is_string() || value.is_array()) {
            Color c;
            const nlohmann::json one = {{key, value}};
            // The fallback doubles as a failure mark: red is -1, outside the 0..1 range of a
            // proper colour, so a negative red afterwards means the value was not usable.
            c = jsonColor(one, key.c_str(), Color{-1, -1, -1, -1});
            if (c.r < 0) {
                logError("material in {}: property \"{}\" is neither a number nor a colour (\"#RRGGBB\", "
                         "\"#RRGGBBAA\" or [r, g, b, a] in 0..1); it is ignored",
                         where, key);
                continue;
            }
            material->setColor(key, c);
        } else {
            logError("material in {}: property \"{}\" has an unusable value; it is ignored", where, key);
        }
    }
    return material;
}

std::shared_ptr<Material> Material::load(const Resources& resources, std::string_view path) {
    const auto file = resources.resolve(path, {".json", ".mat"});
    if (!file) {
        logError("material \"{}\" not found under the resource roots; add {}.json or fix the name", path,
                 path);
        return nullptr;
    }
    // Shared by every user of the same file, as long as one holds it.
    static std::mutex mutex;
    // Weak pointers let a material die with its last user. Its expired entry stays until the same
    // file is loaded again and overwrites it.
    static std::unordered_map<std::string, std::weak_ptr<Material>> cache;
    // Normalising makes "a/../b.json" and "b.json" share one entry.
    const std::string key = file->lexically_normal().string();
    {
        // Held for the lookup only and taken again to store, so reading and parsing one file does
        // not block loads of others.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) {
            // lock() takes a share at once, so the material cannot expire between the check and
            // the return.
            if (auto alive = it->second.lock()) {
                return alive;
            }
        }
    }
    std::ifstream in(*file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, bad JSON comes back as a discarded value. A file that cannot be opened
    // gives empty text and ends up there too.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        logError("material \"{}\" ({}) is not valid JSON; fix the file", path, key);
        return nullptr;
    }
    auto material = fromJson(j, fmt::format("material \"{}\"", path));
    std::lock_guard lock(mutex);
    cache[key] = material;
    return material;
}

} // namespace engine
