#include "engine/nav/Navigation.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMarker.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace engine {

namespace {

constexpr int kMaxPolys = 512;
constexpr unsigned short kWalkFlag = 1;
// The largest grid a surface is built on: cells along one side, and in all. A battle floor of
// 150 x 20 m at a quarter metre is 600 x 80 cells; far beyond these a floor is a slip in the level
// data, and the grid would not fit in memory (or its size in an int).
constexpr double kMaxGridSide = 4096;
constexpr double kMaxGridCells = 4096.0 * 1024.0;

using MarkedBox = Navigation::MarkedBox;

} // namespace

struct Navigation::MarkedBox {
    std::array<Vec3, 8> corners;
    NavArea area;
    bool operator==(const MarkedBox&) const = default;
};

namespace {

// Box colliders under each marker; a marker further down governs its own subtree.
void collectBoxes(const Transform& t, const NavMarker* marker, std::vector<MarkedBox>& out) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) {
        return;
    }
    for (NavMarker* m : go.getComponents<NavMarker>()) {
        if (m->isActiveAndEnabled()) {
            marker = m;
            break;
        }
    }
    if (marker) {
        const Mat4 world = t.localToWorldMatrix();
        for (const BoxCollider* box : go.getComponents<BoxCollider>()) {
            if (!box->isActiveAndEnabled() || box->isTrigger()) {
                continue;
            }
            MarkedBox b{{}, marker->area()};
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
                b.corners[static_cast<size_t>(i)] =
                    Vec3(world * Vec4(box->center() + corner * box->size(), 1.0f));
            }
            out.push_back(b);
        }
    }
    for (const Transform* child : t.children()) {
        collectBoxes(*child, marker, out);
    }
}

// Outline of a box seen from above: the convex hull of its corners on the ground plane.
std::vector<float> footprint(const MarkedBox& box) {
    std::vector<Vec2> points;
    for (const Vec3& c : box.corners) {
        points.emplace_back(c.x, c.z);
    }
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // In double: a prop scaled far past the level would overflow the products in float.
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    };
    std::vector<Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const Vec2& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    const size_t lower = k + 1;
    for (size_t i = points.size() - 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> verts;
    for (const Vec2& p : hull) {
        verts.insert(verts.end(), {p.x, 0.0f, p.y});
    }
    return verts;
}

// The part of a convex outline (x, 0, z triples) inside the rectangle lo..hi on the ground: the
// grid only takes outlines it can hold in its own cell numbers.
std::vector<float> clipOutline(const std::vector<float>& outline, const Vec2& lo, const Vec2& hi) {
    std::vector<Vec2> poly;
    for (size_t i = 0; i + 2 < outline.size(); i += 3) {
        poly.emplace_back(outline[i], outline[i + 2]);
    }
    // One side of the rectangle at a time: axis 0 is x, 1 is z; keep the points on the inner side.
    auto clip = [&](int axis, float edge, bool keepBelow) {
        std::vector<Vec2> out;
        const auto inside = [&](const Vec2& p) { return keepBelow ? p[axis] <= edge : p[axis] >= edge; };
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2& a = poly[i];
            const Vec2& b = poly[(i + 1) % poly.size()];
            if (inside(a)) {
                out.push_back(a);
            }
            if (inside(a) != inside(b)) {
                // The crossing lies on the edge; the other coordinate in double, as the ends may be far.
                const int other = 1 - axis;
                const double t =
                    (static_cast<double>(edge) - a[axis]) / (static_cast<double>(b[axis]) - a[axis]);
                Vec2 cut;
                cut[axis] = edge;
                cut[other] = static_cast<float>(a[other] + (static_cast<double>(b[other]) - a[other]) * t);
                out.push_back(cut);
            }
        }
        poly = std::move(out);
    };
    clip(0, lo.x, false);
    clip(0, hi.x, true);
    clip(1, lo.y, false);
    clip(1, hi.y, true);
    std::vector<float> verts;
    for (const Vec2& p : poly) {
        verts.insert(verts.end(), {p.x, 0.0f, p.y});
    }
    return verts;
}

bool finiteBox(const MarkedBox& box) {
    return std::all_of(box.corners.begin(), box.corners.end(), [](const Vec3& c) {
        return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
    });
}

// The height of a box's top face when that face is level (the box stands upright).
std::optional<float> levelTop(const MarkedBox& box) {
    std::array<float, 8> ys;
    for (size_t i = 0; i < ys.size(); ++i) {
        ys[i] = box.corners[i].y;
    }
    std::sort(ys.begin(), ys.end());
    if (ys[7] - ys[4] > 1e-3f) {
        return std::nullopt;
    }
    return ys[7];
}

// True for a box standing upright with its sides square to the x and z axes (turned by a multiple
// of 90° at most): its outline on the grid is a rectangle of whole cells.
bool squareToTheAxes(const MarkedBox& box) {
    constexpr float eps = 1e-3f;
    Vec3 lo = box.corners[0];
    Vec3 hi = box.corners[0];
    for (const Vec3& c : box.corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    for (const Vec3& c : box.corners) {
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(c[axis] - lo[axis]) > eps && std::abs(c[axis] - hi[axis]) > eps) {
                return false;
            }
        }
    }
    return true;
}

// A floor box square to the axes, solid from its bottom to its top in every cell it covers: what
// rasterising its faces gives, without clipping two large triangles cell by cell.
bool fillSlab(rcContext* ctx, const MarkedBox& box, const rcConfig& cfg, rcHeightfield& solid) {
    Vec3 lo = box.corners[0];
    Vec3 hi = box.corners[0];
    for (const Vec3& c : box.corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // A cell is covered when the box overlaps it by more than a sliver.
    constexpr float sliver = 1e-3f;
    const float ics = 1.0f / cfg.cs;
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - cfg.bmin[0]) * ics + sliver)));
    const int x1 =
        std::min(cfg.width - 1, static_cast<int>(std::ceil((hi.x - cfg.bmin[0]) * ics - sliver)) - 1);
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - cfg.bmin[2]) * ics + sliver)));
    const int z1 =
        std::min(cfg.height - 1, static_cast<int>(std::ceil((hi.z - cfg.bmin[2]) * ics - sliver)) - 1);
    const float ich = 1.0f / cfg.ch;
    const int bottom =
        std::clamp(static_cast<int>(std::floor((lo.y - cfg.bmin[1]) * ich)), 0, RC_SPAN_MAX_HEIGHT - 1);
    const int top =
        std::clamp(static_cast<int>(std::ceil((hi.y - cfg.bmin[1]) * ich)), bottom + 1, RC_SPAN_MAX_HEIGHT);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            if (!rcAddSpan(ctx, solid, x, z, static_cast<unsigned short>(bottom),
                           static_cast<unsigned short>(top), RC_WALKABLE_AREA, cfg.walkableClimb)) {
                return false;
            }
        }
    }
    return true;
}

// The triangles of a floor box for the rasteriser: all faces but the bottom one, which no one
// walks on and which would only add a second span under every cell of the floor.
void addBoxTriangles(const MarkedBox& box, std::vector<float>& verts, std::vector<int>& tris) {
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& c : box.corners) {
        verts.insert(verts.end(), {c.x, c.y, c.z});
    }
    // Corner i takes x from bit 0, y from bit 1, z from bit 2. The rasteriser takes a face as
    // walkable by its normal, so each face winds to face outwards.
    static constexpr int faces[5][4] = {
        {0, 4, 6, 2}, {1, 3, 7, 5}, // -x, +x
        {2, 6, 7, 3},               // +y
        {0, 2, 3, 1}, {4, 5, 7, 6}, // -z, +z
    };
    for (const auto& f : faces) {
        tris.insert(tris.end(),
                    {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    }
}

// Detour picks the polygons (which polygon is nearest, which corridor leads there); the points the
// game walks along are computed here. Debian's arm64 Detour is compiled with fused multiply-adds,
// so the points it computes differ in the last bit from the x86-64 library's, and a robot's walk
// would drift from one processor to the other. The polygons themselves come out the same.

// The point of polygon `ref` nearest to `p`: `p` itself when it stands over the polygon, else the
// nearest point of its outline; at the height of the detail triangle under that point.
Vec3 pointOnPolygon(const dtNavMesh& nav, dtPolyRef ref, const Vec3& p) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    const int n = poly->vertCount;
    const auto vertex = [&](int i) { return &tile->verts[poly->verts[i] * 3]; };
    bool inside = true;
    float best = std::numeric_limits<float>::max();
    float x = p.x, z = p.z;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float* a = vertex(j);
        const float* b = vertex(i);
        const float dx = b[0] - a[0], dz = b[2] - a[2];
        if (dx * (p.z - a[2]) - dz * (p.x - a[0]) > 0) {
            inside = false; // outlines run clockwise seen from above
        }
        const float length = dx * dx + dz * dz;
        const float t =
            length > 0 ? std::clamp(((p.x - a[0]) * dx + (p.z - a[2]) * dz) / length, 0.0f, 1.0f) : 0.0f;
        const float qx = a[0] + dx * t, qz = a[2] + dz * t;
        const float d = (qx - p.x) * (qx - p.x) + (qz - p.z) * (qz - p.z);
        if (d < best) {
            best = d, x = qx, z = qz;
        }
    }
    if (inside) {
        x = p.x, z = p.z;
    }
    const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    float y = p.y;
    float bestMiss = std::numeric_limits<float>::max();
    for (int k = 0; k < detail.triCount; ++k) {
        const unsigned char* tri = &tile->detailTris[(detail.triBase + k) * 4];
        const float* v[3];
        for (int m = 0; m < 3; ++m) {
            v[m] = tri[m] < n ? vertex(tri[m]) : &tile->detailVerts[(detail.vertBase + (tri[m] - n)) * 3];
        }
        const float e0x = v[2][0] - v[0][0], e0z = v[2][2] - v[0][2];
        const float e1x = v[1][0] - v[0][0], e1z = v[1][2] - v[0][2];
        const float px = x - v[0][0], pz = z - v[0][2];
        const float den = e0x * e1z - e0z * e1x;
        if (den == 0) {
            continue;
        }
        const float u = (e1z * px - e1x * pz) / den;
        const float w = (e0x * pz - e0z * px) / den;
        // How far outside the triangle the point falls; the triangle it falls in (or nearest) wins.
        const float miss = std::max(0.0f, -u) + std::max(0.0f, -w) + std::max(0.0f, u + w - 1);
        if (miss < bestMiss) {
            bestMiss = miss;
            y = v[0][1] + (v[2][1] - v[0][1]) * u + (v[1][1] - v[0][1]) * w;
        }
    }
    return {x, y, z};
}

float area2D(const Vec3& a, const Vec3& b, const Vec3& c) {
    return (c.x - a.x) * (b.z - a.z) - (b.x - a.x) * (c.z - a.z);
}

bool samePoint(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1.0f / (16384.0f * 16384.0f);
}

// The shortest way through the corridor `polys` (the funnel: the string pulled tight across each
// shared edge) into `corners`. Empty when two polygons of the corridor share no edge of one tile.
void pullString(const dtNavMesh& nav, const Vec3& start, const Vec3& end, const dtPolyRef* polys, int count,
                std::vector<Vec3>& corners) {
    corners.clear();
    // The edges crossed, kept between plans so that planning allocates nothing once warm.
    thread_local std::vector<Vec3> left;
    thread_local std::vector<Vec3> right;
    left.assign(1, start);
    right.assign(1, start);
    for (int i = 0; i + 1 < count; ++i) {
        const dtMeshTile* tileA = nullptr;
        const dtMeshTile* tileB = nullptr;
        const dtPoly* a = nullptr;
        const dtPoly* b = nullptr;
        nav.getTileAndPolyByRefUnsafe(polys[i], &tileA, &a);
        nav.getTileAndPolyByRefUnsafe(polys[i + 1], &tileB, &b);
        if (tileA != tileB) {
            return;
        }
        const auto next = static_cast<unsigned short>(b - tileB->polys + 1);
        int edge = -1;
        for (int j = 0; j < a->vertCount && edge < 0; ++j) {
            if (!(a->neis[j] & DT_EXT_LINK) && a->neis[j] == next) {
                edge = j;
            }
        }
        if (edge < 0) {
            return;
        }
        const float* l = &tileA->verts[a->verts[edge] * 3];
        const float* r = &tileA->verts[a->verts[(edge + 1) % a->vertCount] * 3];
        left.emplace_back(l[0], l[1], l[2]);
        right.emplace_back(r[0], r[1], r[2]);
    }
    left.push_back(end);
    right.push_back(end);

    const auto add = [&](const Vec3& p) {
        if (corners.empty() || !samePoint(corners.back(), p)) {
            corners.push_back(p);
        }
    };
    Vec3 apex = start, funnelLeft = start, funnelRight = start;
    size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
    add(apex);
    for (size_t i = 1; i < left.size(); ++i) {
        if (area2D(apex, funnelRight, right[i]) <= 0.0f) {
            if (samePoint(apex, funnelRight) || area2D(apex, funnelLeft, right[i]) > 0.0f) {
                funnelRight = right[i], rightIndex = i; // the funnel narrows on the right
            } else {
                add(funnelLeft); // the right side crossed the left: its corner is a turn
                apex = funnelLeft, apexIndex = leftIndex;
                funnelRight = apex, rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
        if (area2D(apex, funnelLeft, left[i]) >= 0.0f) {
            if (samePoint(apex, funnelLeft) || area2D(apex, funnelRight, left[i]) < 0.0f) {
                funnelLeft = left[i], leftIndex = i;
            } else {
                add(funnelRight);
                apex = funnelRight, apexIndex = rightIndex;
                funnelLeft = apex, leftIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    add(end);
}

template <typename T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Freer<T, Free>>;

} // namespace

struct Navigation::Mesh {
    Owned<dtNavMesh, dtFreeNavMesh> nav;
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
    dtQueryFilter filter;
    int polygons = 0;
    // What the surface was built from: the same boxes with the same settings give the same surface.
    std::vector<MarkedBox> boxes;
    NavSettings settings;
    std::vector<uint8_t> data; // Detour's tile, as built
    bool baked = false;

    // The nearest polygon within `maxReach` of `p`, searching wider and wider. The surface never
    // changes once built, so the last few answers are kept: every shield bearer walking to the
    // player asks for the player's spot each frame, and a robot holding its ground for its own.
    bool nearest(const Vec3& p, float maxReach, dtPolyRef& ref, Vec3& point) const {
        const NearestQuery key{p, maxReach};
        for (const NearestAnswer& kept : m_kept) {
            if (kept.valid && kept.key.same(key)) {
                ref = kept.ref;
                if (kept.found) {
                    point = kept.point;
                }
                return kept.found;
            }
        }
        const bool found = search(p, maxReach, ref, point);
        m_kept[m_nextKept] = {key, ref, found ? point : Vec3(0), found, true};
        m_nextKept = (m_nextKept + 1) % m_kept.size();
        return found;
    }

    // A path asked for again with the same ends, bit for bit: a shield bearer pressed against the
    // crowd plans from where it stands to where the player crouches, every frame. Planning on a
    // surface that never changes is a pure function of the two ends, so the kept answer is the
    // answer. A few dozen slots, chosen by the ends' bits; each keeps its room once grown.
    bool keptPath(const Vec3& from, const Vec3& to, NavPath& path) const {
        const KeptPath& slot = m_paths[pathSlot(from, to)];
        if (!slot.valid || std::memcmp(&slot.from, &from, sizeof(Vec3)) != 0 ||
            std::memcmp(&slot.to, &to, sizeof(Vec3)) != 0) {
            return false;
        }
        path.status = slot.status;
        path.corners.assign(slot.corners.begin(), slot.corners.end());
        return true;
    }
    void keepPath(const Vec3& from, const Vec3& to, const NavPath& path) const {
        KeptPath& slot = m_paths[pathSlot(from, to)];
        slot.from = from;
        slot.to = to;
        slot.status = path.status;
        slot.corners.assign(path.corners.begin(), path.corners.end());
        slot.valid = true;
    }

private:
    struct KeptPath {
        Vec3 from{0};
        Vec3 to{0};
        NavPathStatus status = NavPathStatus::Invalid;
        std::vector<Vec3> corners;
        bool valid = false;
    };
    mutable std::array<KeptPath, 64> m_paths{};

    static size_t pathSlot(const Vec3& from, const Vec3& to) {
        const float ends[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
        uint32_t h = 2166136261u;
        for (float f : ends) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof(bits));
            h = (h ^ bits) * 16777619u;
        }
        return (h ^ (h >> 16)) % 64;
    }

    // The same bits: the same answer (a search of the same surface is a pure function).
    struct NearestQuery {
        Vec3 p;
        float maxReach = 0;
        bool same(const NearestQuery& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
    };
    struct NearestAnswer {
        NearestQuery key;
        dtPolyRef ref = 0;
        Vec3 point{0};
        bool found = false;
        bool valid = false;
    };
    mutable std::array<NearestAnswer, 8> m_kept{};
    mutable size_t m_nextKept = 0;

    bool search(const Vec3& p, float maxReach, dtPolyRef& ref, Vec3& point) const {
        for (float reach : {2.0f, 10.0f, 50.0f, 500.0f}) {
            const float r = std::min(reach, maxReach);
            const float extents[3] = {r, std::max(r, 4.0f), r};
            float found[3];
            ref = 0;
            if (dtStatusSucceed(query->findNearestPoly(&p.x, extents, &filter, &ref, found)) && ref) {
                point = pointOnPolygon(*nav, ref, p);
                return true;
            }
            if (r >= maxReach) {
                break;
            }
        }
        return false;
    }
};

Navigation::Navigation(NavSettings settings) : m_settings(settings) {}

Navigation::~Navigation() {
    for (NavMeshAgent* agent : m_agents) {
        agent->m_navigation = nullptr;
    }
}

void Navigation::clear() {
    m_mesh.reset();
    const auto agents = m_agents;
    for (NavMeshAgent* agent : agents) {
        agent->resetPath();
    }
}

namespace {

// Baked surface file: a header, the settings and the boxes it was built from (checked bit for bit
// before it is used), then Detour's tile.
constexpr uint32_t kBakedMagic = 0x56414E53; // "SNAV"
constexpr uint32_t kBakedVersion = 1;

template <typename T> void put(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

template <typename T> bool take(const std::vector<uint8_t>& in, size_t& at, T& value) {
    if (in.size() - at < sizeof(T) || at > in.size()) {
        return false;
    }
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

// What a surface is built from, as bytes: equal bytes build equal surfaces.
std::vector<uint8_t> sourceBytes(const NavSettings& s, const std::vector<MarkedBox>& boxes) {
    std::vector<uint8_t> out;
    for (float f :
         {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight}) {
        put(out, f);
    }
    put(out, static_cast<uint32_t>(boxes.size()));
    for (const MarkedBox& b : boxes) {
        for (const Vec3& c : b.corners) {
            put(out, c.x);
            put(out, c.y);
            put(out, c.z);
        }
        put(out, static_cast<int32_t>(b.area));
    }
    return out;
}

// 64-bit FNV-1a of the source bytes, as the baked file's name.
std::string sourceName(const std::vector<uint8_t>& source) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t byte : source) {
        h = (h ^ byte) * 0x100000001b3ull;
    }
    return fmt::format("{}/{:016x}", Navigation::kBakedFolder, h);
}

} // namespace

bool Navigation::install(std::vector<uint8_t> data, int polygons, std::vector<MarkedBox> boxes, bool baked) {
    auto mesh = std::make_unique<Mesh>();
    mesh->data = std::move(data);
    mesh->nav.reset(dtAllocNavMesh());
    // Detour keeps a copy of its own, so the mesh's bytes stay for baking.
    auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<int>(mesh->data.size()), DT_ALLOC_PERM));
    if (!mesh->nav || !tile) {
        dtFree(tile);
        return false;
    }
    std::memcpy(tile, mesh->data.data(), mesh->data.size());
    if (dtStatusFailed(mesh->nav->init(tile, static_cast<int>(mesh->data.size()), DT_TILE_FREE_DATA))) {
        dtFree(tile);
        return false;
    }
    mesh->query.reset(dtAllocNavMeshQuery());
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->nav.get(), 2048))) {
        return false;
    }
    mesh->filter.setIncludeFlags(kWalkFlag);
    mesh->polygons = polygons;
    mesh->boxes = std::move(boxes);
    mesh->settings = m_settings;
    mesh->baked = baked;
    m_mesh = std::move(mesh);
    return true;
}

bool Navigation::loadBaked(std::vector<MarkedBox>& boxes) {
    const std::vector<uint8_t> source = sourceBytes(m_settings, boxes);
    const std::string name = sourceName(source);
    const std::optional<std::vector<uint8_t>> file = services().resources().loadBytes(name);
    if (!file) {
        return false;
    }
    size_t at = 0;
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t sourceSize = 0;
    int32_t polygons = 0;
    uint32_t tileSize = 0;
    const bool header =
        take(*file, at, magic) && take(*file, at, version) && magic == kBakedMagic &&
        version == kBakedVersion && take(*file, at, sourceSize) && sourceSize == source.size() &&
        file->size() - at >= sourceSize &&
        std::equal(source.begin(), source.end(), file->begin() + static_cast<std::ptrdiff_t>(at));
    if (header) {
        at += sourceSize;
    }
    if (!header || !take(*file, at, polygons) || !take(*file, at, tileSize) ||
        file->size() - at != tileSize) {
        logWarning(
            "Navigation: the baked surface '{}' does not match what this level builds from; it is built "
            "anew. Rebuild the game to bake the surfaces again.",
            name);
        return false;
    }
    std::vector<uint8_t> tile(file->begin() + static_cast<std::ptrdiff_t>(at), file->end());
    if (!install(std::move(tile), polygons, std::move(boxes), true)) {
        logWarning("Navigation: the baked surface '{}' could not be loaded; it is built anew.", name);
        return false;
    }
    logDebug("Navigation: surface {} loaded as baked ({} polygons).", name, polygons);
    reroute();
    return true;
}

std::string Navigation::bakedName() const {
    return m_mesh ? sourceName(sourceBytes(m_mesh->settings, m_mesh->boxes)) : std::string();
}

std::vector<uint8_t> Navigation::bakedBytes() const {
    std::vector<uint8_t> out;
    if (!m_mesh) {
        return out;
    }
    const std::vector<uint8_t> source = sourceBytes(m_mesh->settings, m_mesh->boxes);
    put(out, kBakedMagic);
    put(out, kBakedVersion);
    put(out, static_cast<uint32_t>(source.size()));
    out.insert(out.end(), source.begin(), source.end());
    put(out, static_cast<int32_t>(m_mesh->polygons));
    put(out, static_cast<uint32_t>(m_mesh->data.size()));
    out.insert(out.end(), m_mesh->data.begin(), m_mesh->data.end());
    return out;
}

bool Navigation::loadedFromBake() const {
    return m_mesh && m_mesh->baked;
}

bool Navigation::isBuilt() const {
    return m_mesh != nullptr;
}

int Navigation::polygonCount() const {
    return m_mesh ? m_mesh->polygons : 0;
}

bool Navigation::build() {
    if (!m_scene) {
        logError("Navigation: build() was called before the system was added to a scene; nothing was built.");
        return false;
    }
    std::vector<MarkedBox> boxes;
    for (const GameObject* root : m_scene->roots()) {
        collectBoxes(root->transform(), nullptr, boxes);
    }
    if (m_mesh && m_mesh->settings == m_settings && m_mesh->boxes == boxes) {
        return true; // nothing moved since the last build (a level loaded again): the surface stands
    }
    if (loadBaked(boxes)) {
        return true;
    }
    std::vector<float> verts;
    std::vector<int> tris;
    bool flatFloor = true; // every floor box's top is level, all at one height
    std::optional<float> floorTop;
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(-std::numeric_limits<float>::max());
    std::vector<const MarkedBox*> slabs; // upright, square to the axes: filled cell by cell
    for (const MarkedBox& b : boxes) {
        if (b.area != NavArea::Walkable) {
            continue;
        }
        if (!finiteBox(b)) {
            logError("Navigation: a floor box has a corner at no finite place (a scale or position out of "
                     "range?); "
                     "nothing was built and the previous surface (if any) is kept.");
            return false;
        }
        if (squareToTheAxes(b)) {
            slabs.push_back(&b);
        } else {
            addBoxTriangles(b, verts, tris);
        }
        for (const Vec3& c : b.corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        const std::optional<float> top = levelTop(b);
        if (!top || (floorTop && std::abs(*top - *floorTop) > m_settings.cellHeight)) {
            flatFloor = false;
        }
        floorTop = top;
    }
    if (tris.empty() && slabs.empty()) {
        logError(
            "Navigation: nothing to walk on; give the floor a BoxCollider and a NavMarker with area Walkable "
            "before building. The previous surface (if any) is kept.");
        return false;
    }

    const NavSettings& s = m_settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Monotone regions (no distance field, no watershed) kept small: the polygon builder's merging
    // grows with the cube of a region's outline, and small regions keep every build of a battle
    // floor within a few milliseconds. Paths are pulled straight through the polygons either way.
    cfg.minRegionArea = 4 * 4;
    cfg.mergeRegionArea = 50;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    hi.y += s.agentHeight;
    // The grid's size is checked before any of it is counted in ints or allocated.
    const double across = (static_cast<double>(hi.x) - lo.x) / cfg.cs;
    const double along = (static_cast<double>(hi.z) - lo.z) / cfg.cs;
    if (!(across <= kMaxGridSide && along <= kMaxGridSide && across * along <= kMaxGridCells)) {
        logError(
            "Navigation: the floor spans {:.0f} by {:.0f} m, more than a surface can cover ({:.0f} m a side, "
            "{:.0f} square metres in all, at {} m a cell); nothing was built and the previous surface (if "
            "any) "
            "is kept. Check the floor's position and scale.",
            static_cast<double>(hi.x) - lo.x, static_cast<double>(hi.z) - lo.z, kMaxGridSide * cfg.cs,
            kMaxGridCells * cfg.cs * cfg.cs, cfg.cs);
        return false;
    }
    rcVcopy(cfg.bmin, &lo.x);
    rcVcopy(cfg.bmax, &hi.x);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    auto fail = [&](const char* stage) {
        logError(
            "Navigation: building the surface failed while {} ({} boxes); the previous surface (if any) is "
            "kept. Check the floor's size and the navigation settings.",
            stage, boxes.size());
        return false;
    };

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("making the height field");
    }
    if (!tris.empty()) {
        const int nv = static_cast<int>(verts.size() / 3);
        const int nt = static_cast<int>(tris.size() / 3);
        std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                  cfg.walkableClimb)) {
            return fail("rasterising the floor");
        }
    }
    for (const MarkedBox* slab : slabs) {
        if (!fillSlab(&ctx, *slab, cfg, *solid)) {
            return fail("filling the floor");
        }
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // On a floor all at one height the only ledges are its outer edges, which the agent radius
    // keeps agents from anyway.
    if (!flatFloor) {
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    }
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("compacting the height field");
    }
    solid.reset();
    // Props are cut out before the erosion, so agents keep their radius from them as from edges.
    // A prop hanging lower than an agent's height above the floor blocks the floor beneath it.
    // A prop reaching past the grid is cut to it (one cell beyond on each side, so its edge still
    // counts), and heights are held within the grid's, so every cell number stays an int.
    const Vec2 gridLo(cfg.bmin[0] - cfg.cs, cfg.bmin[2] - cfg.cs);
    const Vec2 gridHi(cfg.bmax[0] + cfg.cs, cfg.bmax[2] + cfg.cs);
    for (const MarkedBox& b : boxes) {
        if (b.area != NavArea::NotWalkable || !finiteBox(b)) {
            continue;
        }
        float minY = b.corners[0].y;
        float maxY = b.corners[0].y;
        for (const Vec3& c : b.corners) {
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        minY = std::clamp(minY - s.agentHeight, cfg.bmin[1] - 1.0f, cfg.bmax[1] + 1.0f);
        maxY = std::clamp(maxY, cfg.bmin[1] - 1.0f, cfg.bmax[1] + 1.0f);
        const std::vector<float> outline = clipOutline(footprint(b), gridLo, gridHi);
        if (outline.size() >= 9) {
            rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3), minY, maxY,
                                 RC_NULL_AREA, *chf);
        }
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return fail("keeping the agent radius from edges and props");
    }
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("dividing the floor into regions");
    }
    Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return fail("tracing the region outlines");
    }
    Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        return fail("making polygons");
    }
    if (poly->npolys == 0) {
        logError(
            "Navigation: the floor has no room left to walk once props and the agent radius ({} m) are taken "
            "out; the previous surface (if any) is kept.",
            s.agentRadius);
        return false;
    }
    // Level floors need no height samples inside the polygons: Detour takes the polygons' own
    // corners. Sloped or stepped floors get the detail mesh.
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail;
    if (!flatFloor) {
        detail.reset(rcAllocPolyMeshDetail());
        if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *detail)) {
            return fail("adding surface heights");
        }
    }
    for (int i = 0; i < poly->npolys; ++i) {
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    if (detail) {
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
    }
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return fail("packing the surface for path queries");
    }
    std::vector<uint8_t> bytes(data, data + size);
    dtFree(data);
    if (!install(std::move(bytes), poly->npolys, std::move(boxes), false)) {
        return fail("loading the surface for path queries");
    }

    reroute();
    return true;
}

void Navigation::reroute() {
    const auto agents = m_agents;
    for (NavMeshAgent* agent : agents) {
        if (agent->hasPath() && !agent->plan(agent->transform().position())) {
            agent->resetPath();
        }
    }
}

std::optional<Vec3> Navigation::samplePosition(const Vec3& point, float maxDistance) const {
    if (!m_mesh || !(maxDistance >= 0)) {
        return std::nullopt;
    }
    dtPolyRef ref = 0;
    Vec3 found;
    if (!m_mesh->nearest(point, std::max(maxDistance, 0.01f), ref, found) ||
        glm::length(found - point) > maxDistance) {
        return std::nullopt;
    }
    return found;
}

std::optional<Vec3> Navigation::nearestPoint(const Vec3& point) const {
    if (!m_mesh) {
        return std::nullopt;
    }
    dtPolyRef ref = 0;
    Vec3 found;
    if (!m_mesh->nearest(point, std::numeric_limits<float>::max(), ref, found)) {
        return std::nullopt;
    }
    return found;
}

NavPath Navigation::calculatePath(const Vec3& from, const Vec3& to) const {
    NavPath path;
    calculatePath(from, to, path);
    return path;
}

void Navigation::calculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    path.status = NavPathStatus::Invalid;
    path.corners.clear();
    if (!m_mesh) {
        return;
    }
    const Mesh& m = *m_mesh;
    if (m.keptPath(from, to, path)) {
        return;
    }
    planAfresh(m, from, to, path);
    m.keepPath(from, to, path);
}

void Navigation::planAfresh(const Mesh& m, const Vec3& from, const Vec3& to, NavPath& path) {
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    Vec3 start;
    Vec3 end;
    const float reach = std::numeric_limits<float>::max();
    if (!m.nearest(from, reach, startRef, start) || !m.nearest(to, reach, endRef, end)) {
        return;
    }
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    const dtStatus status =
        m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, polys, &count, kMaxPolys);
    if (dtStatusFailed(status) || count == 0) {
        return;
    }
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    if (partial) {
        end = pointOnPolygon(*m.nav, polys[count - 1], end);
    }
    pullString(*m.nav, start, end, polys, count, path.corners);
    if (path.corners.empty()) {
        return;
    }
    if (path.corners.size() == 1) {
        path.corners.push_back(end);
    }
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void Navigation::onAttach(Scene& scene) {
    m_scene = &scene;
    // Agents made before the system join it now.
    std::vector<Transform*> stack;
    for (GameObject* root : scene.roots()) {
        stack.push_back(&root->transform());
    }
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (NavMeshAgent* agent : t->gameObject().getComponents<NavMeshAgent>()) {
            if (agent->isActiveAndEnabled()) {
                addAgent(*agent);
            }
        }
        for (Transform* child : t->children()) {
            stack.push_back(child);
        }
    }
}

void Navigation::preUpdate(Scene& scene) {
    const float dt = scene.time().deltaTime();
    if (dt <= 0 || m_agents.empty()) {
        return;
    }
    m_moving.assign(m_agents.begin(), m_agents.end());
    // An agent that left during the walk is not moved (nor touched): while none has left or
    // joined, every agent of the list is still there without a search.
    const std::uint64_t membership = m_membership;
    for (NavMeshAgent* agent : m_moving) {
        const bool present = m_membership == membership ||
                             std::find(m_agents.begin(), m_agents.end(), agent) != m_agents.end();
        if (present && agent->isActiveAndEnabled()) {
            agent->move(dt);
        }
    }
}

void Navigation::onComponentDestroyed(Component& component) {
    if (auto* agent = dynamic_cast<NavMeshAgent*>(&component)) {
        removeAgent(*agent);
    }
}

void Navigation::addAgent(NavMeshAgent& agent) {
    agent.m_navigation = this;
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) {
        m_agents.push_back(&agent);
        ++m_membership;
    }
}

void Navigation::removeAgent(NavMeshAgent& agent) {
    m_membership += std::erase(m_agents, &agent);
    agent.m_navigation = nullptr;
}

} // namespace engine
