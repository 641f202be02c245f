#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Resources;

// How a shader lights what it draws.
enum class Shading { Lit, Unlit };

// A shader name and its named properties ("_Color" and friends). Templates and material resources
// describe one as { "shader": "Standard", "_Color": "#8A9BB0", "_Glossiness": 0.2 }.
// Known shaders: "Standard" (lit by the sun, with shadows; the default), "CustomShader/Unlit/Object"
// and "Unlit/Color" (flat colour, no light). A colour with alpha below 1 draws see-through.
class Material {
public:
    static constexpr const char* kDefaultShader = "Standard";
    static constexpr const char* kUnlitObjectShader = "CustomShader/Unlit/Object";

    explicit Material(std::string shader = kDefaultShader, Color color = Color{});

    const std::string& shader() const { return m_shader; }
    void setShader(std::string shader);
    Shading shading() const { return m_shading; }
    bool transparent() const { return color().a < 0.999f; }

    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }

    bool hasProperty(std::string_view name) const;
    Color getColor(std::string_view name, const Color& fallback = Color{}) const;
    void setColor(std::string_view name, const Color& value);
    float getFloat(std::string_view name, float fallback = 0) const;
    void setFloat(std::string_view name, float value);

    // Reads a material description; unknown shaders and malformed properties are reported with
    // `where` and replaced by the defaults, so a bad template still draws.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, std::string_view where);
    // A material resource of `resources` ("Materials/Crate" → Materials/Crate.json), shared between
    // its users. Null (and an error) when the resource is missing or malformed.
    static std::shared_ptr<Material> load(const Resources& resources, std::string_view path);
    static bool isKnownShader(std::string_view shader);

private:
    std::string m_shader;
    Shading m_shading = Shading::Lit;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
};

} // namespace engine
