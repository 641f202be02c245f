#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The built-in shapes every prop, robot and effect is made of. Sizes follow the usual engine
// conventions so templates read the same: a box is 1 × 1 × 1, a sphere has diameter 1, capsule and
// cylinder are 2 high with diameter 1, a plane is 10 × 10 lying on y = 0, a quad is 1 × 1 facing −z.
enum class PrimitiveMesh { Box, Capsule, Sphere, Cylinder, Plane, Quad };

std::optional<PrimitiveMesh> primitiveMeshFromName(std::string_view name);
std::string_view primitiveMeshName(PrimitiveMesh mesh);

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

// Triangles with outward normals; indices wind counter-clockwise seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};

    void computeBounds();
};

// Shared, built once on first use.
const MeshData& primitiveMeshData(PrimitiveMesh mesh);

} // namespace engine
