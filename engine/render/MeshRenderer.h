#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"

#include <memory>

namespace engine {

// Draws one built-in shape with a material at its object's transform.
// Template settings: { "type": "MeshRenderer", "mesh": "Box", "material": "Materials/Crate" }, or an
// inline material { "material": { "shader": "CustomShader/Unlit/Object", "_Color": "#FF6800" } },
// or just { "color": "#8A9BB0" } for the lit default; "castShadows": false for glows and decals.
// A material's "_RimColor" (alpha = strength) lights the shape's silhouette.
class MeshRenderer : public Renderable {
public:
    MeshRenderer();
    void configure(const nlohmann::json& settings) override;
    void collect(RenderContext& context) override;

    PrimitiveMesh mesh() const { return m_mesh; }
    void setMesh(PrimitiveMesh mesh) { m_mesh = mesh; }
    bool castShadows = true;
    // Share of white laid over the shape this frame (a hit flash), 0 to 1; the material stays as it is.
    float flash = 0;

    // The material shared with every renderer that loaded the same resource.
    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: copied from the shared one on first use, so a colour change
    // (a hit flash) touches this object only.
    Material& material();

private:
    PrimitiveMesh m_mesh = PrimitiveMesh::Box;
    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
};

} // namespace engine
