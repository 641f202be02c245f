/*
 * Builds the built-in shapes as indexed triangles: flat faces from quads, round ones by turning a
 * profile around the y axis. primitiveMeshData fills a table on its first call, running build for
 * each shape, which also computes the bounds. Both the names and the table are indexed by the
 * enum's value, so kNames must keep the order of PrimitiveMesh and both must grow with it.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr std::array<std::string_view, 6> kNames{"Box", "Capsule", "Sphere", "Cylinder", "Plane", "Quad"};

// Corners must run counter-clockwise seen from the side n points to. The quad is cut along a-c
// into (a, b, c) and (a, c, d). Faces share no vertices, so each keeps its own flat normal; a box
// therefore has 24 vertices, not 8.
void addQuad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Vec3& p : {a, b, c, d}) {
        m.vertices.push_back({p, n});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData makeBox() {
    MeshData m;
    const float h = 0.5f;
    // Each face: corners counter-clockwise seen from outside.
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// A surface of revolution around y: rings from the bottom pole to the top, each ring a circle of
// `radius(i)` at height `height(i)` with the given normal.
template <typename RingFn> MeshData makeLathe(int rings, int segments, RingFn ring) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        float r = 0, y = 0, ny = 0, nr = 0;
        // The callback fills in the radius, the height and then the radial and vertical parts of
        // the normal, in that order.
        ring(i, r, y, nr, ny);
        // The loop includes s == segments, which repeats the first point of the ring. With 24
        // segments a ring has 25 vertices, and the index loop can use a + 1 without wrapping
        // around.
        for (int s = 0; s <= segments; ++s) {
            const float a =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{r * cx, y, r * sz}, glm::normalize(Vec3(nr * cx, ny, nr * sz))});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 24 segments the first cell has a = 0 and b = 25, giving triangles (0, 25, 1)
            // and (1, 25, 26). Next to a pole one of the two shrinks to practically no area, which
            // is harmless.
            const uint32_t a = i * stride + s, b = a + stride;
            // Angle grows from +x toward +z, so (a, b, a+1) faces outward.
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return m;
}

MeshData makeSphere() {
    const int rings = 16;
    return makeLathe(rings, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        // Latitude from -90 to +90 degrees: ring 0 is the bottom pole, ring 8 the equator, ring 16
        // the top pole.
        const float phi = std::numbers::pi_v<float> * (static_cast<float>(i) / rings - 0.5f);
        r = 0.5f * std::cos(phi);
        y = 0.5f * std::sin(phi);
        nr = std::cos(phi);
        ny = std::sin(phi);
    });
}

MeshData makeCapsule() {
    // Two hemispheres of radius 0.5 joined by a 1-high cylinder: 2 high in all.
    const int half = 8;
    return makeLathe(2 * half + 1, 24, [&](int i, float& r, float& y, float& nr, float& ny) {
        const bool top = i > half;
        // The equator is used twice: rings 8 and 9 both get k = 8 and phi = 0, but at y = -0.5 and
        // y = 0.5. The band between them is the straight side, and the poles land at y = -1 and 1.
        const int k = top ? i - 1 : i;
        const float phi = std::numbers::pi_v<float> * (static_cast<float>(k) / (2 * half) - 0.5f);
        r = 0.5f * std::cos(phi);
        y = 0.5f * std::sin(phi) + (top ? 0.5f : -0.5f);
        nr = std::cos(phi);
        ny = std::sin(phi);
    });
}

// A cap gets its own rim vertices, because their normals point along y while those of the side
// point outward; sharing them would round off the edge.
void addDisc(MeshData& m, float y, int segments, bool up) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    const Vec3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = centre + 1 + s;
        // The angle runs clockwise seen from above, so the upper cap swaps the rim points to face
        // up.
        if (up) {
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
}

MeshData makeCylinder() {
    const int segments = 24;
    MeshData m = makeLathe(1, segments, [](int i, float& r, float& y, float& nr, float& ny) {
        r = 0.5f;
        y = i == 0 ? -1.0f : 1.0f;
        nr = 1;
        ny = 0;
    });
    // The lathe makes only the open side, so the discs close it at the same heights and with the
    // same segments.
    addDisc(m, 1.0f, segments, true);
    addDisc(m, -1.0f, segments, false);
    return m;
}

MeshData makePlane() {
    MeshData m;
    addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    return m;
}

MeshData makeQuad() {
    MeshData m;
    // One-sided: the normal and the winding both face -z, and nothing is built for the +z side.
    addQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return m;
}

MeshData build(PrimitiveMesh mesh) {
    MeshData m;
    switch (mesh) {
    case PrimitiveMesh::Box:
        m = makeBox();
        break;
    case PrimitiveMesh::Capsule:
        m = makeCapsule();
        break;
    case PrimitiveMesh::Sphere:
        m = makeSphere();
        break;
    case PrimitiveMesh::Cylinder:
        m = makeCylinder();
        break;
    case PrimitiveMesh::Plane:
        m = makePlane();
        break;
    case PrimitiveMesh::Quad:
        m = makeQuad();
        break;
    }
    m.computeBounds();
    return m;
}

} // namespace

void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::optional<PrimitiveMesh> primitiveMeshFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        // Case matters: "box" finds nothing.
        if (kNames[i] == name) {
            return static_cast<PrimitiveMesh>(i);
        }
    }
    return std::nullopt;
}

std::string_view primitiveMeshName(PrimitiveMesh mesh) {
    return kNames[static_cast<size_t>(mesh)];
}

const MeshData& primitiveMeshData(PrimitiveMesh mesh) {
    // C++ initialises a local static once even when threads race here, and the table then stays
    // put, so callers may keep pointers into it.
    static const std::array<MeshData, 6> meshes = [] {
        std::array<MeshData, 6> all;
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = build(static_cast<PrimitiveMesh>(i));
        }
        return all;
    }();
    return meshes[static_cast<size_t>(mesh)];
}

} // namespace engine
