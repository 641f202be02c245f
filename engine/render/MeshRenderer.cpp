/*
 * Turns a shape, its material and its object's transform into one MeshDraw per collect. The
 * material is either shared or this renderer's own, tracked by m_ownsMaterial: setSharedMaterial
 * marks it shared, and material() swaps a shared one for a copy before handing it out. collect
 * only reads it and so makes no copy.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/RenderFrame.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"

#include <nlohmann/json.hpp>

namespace engine {

MeshRenderer::MeshRenderer() : m_material(std::make_shared<Material>()), m_ownsMaterial(true) {}

void MeshRenderer::configure(const nlohmann::json& s) {
    const std::string where = fmt::format("MeshRenderer of \"{}\"", gameObject().name());
    if (auto it = s.find("mesh"); it != s.end()) {
        const std::string name = it->is_string() ? it->get<std::string>() : std::string();
        if (auto mesh = primitiveMeshFromName(name)) {
            m_mesh = *mesh;
        } else {
            logError(
                "{}: unknown mesh \"{}\"; use Box, Capsule, Sphere, Cylinder, Plane or Quad (drawn as a Box)",
                where, it->dump());
        }
    }
    if (auto it = s.find("material"); it != s.end()) {
        if (it->is_string()) {
            // A failed load returns null after logging, and the material in place stays.
            if (auto loaded = Material::load(services().resources(), it->get<std::string>())) {
                setSharedMaterial(std::move(loaded));
            }
        } else {
            setSharedMaterial(Material::fromJson(*it, where));
            // setSharedMaterial clears the flag, so it is set afterwards; an inline material has
            // no other user and needs no copy.
            m_ownsMaterial = true;
        }
    }
    if (s.contains("color")) {
        // Comes after "material" so that the colour wins over the material's own. Going through
        // material() keeps it from recolouring other users of the same resource.
        material().setColor(jsonColor(s, "color", material().color()));
    }
    castShadows = s.value("castShadows", castShadows);
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
    m_material = material ? std::move(material) : std::make_shared<Material>();
    m_ownsMaterial = false;
}

// Do not keep the reference across setSharedMaterial, which may free the material.
Material& MeshRenderer::material() {
    if (!m_ownsMaterial) {
        m_material = std::make_shared<Material>(*m_material);
        m_ownsMaterial = true;
    }
    return *m_material;
}

void MeshRenderer::collect(RenderContext& context) {
    MeshDraw d;
    d.mesh = &primitiveMeshData(m_mesh);
    d.model = transform().localToWorldMatrix();
    d.color = m_material->color();
    d.shading = m_material->shading();
    d.castShadows = castShadows;
    // Without the property the alpha is 0, which means no rim.
    d.rim = m_material->getColor("_RimColor", Color{0, 0, 0, 0});
    d.flash = flash;
    context.frame.meshes.push_back(d);
}

} // namespace engine
