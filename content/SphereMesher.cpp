/*
 * Turns a region into triangles by laying a cube-sphere grid over the unit sphere, cutting each
 * grid triangle by the region's half-spaces in turn and collecting what is left as a flat list of
 * corners. MeshRegion scales and shifts that list into a mesh, while RegionMiddle sums the same
 * triangles by area. The list depends on region and resolution alone, so a thread can keep it
 * under their exact bits while a RegionMeshReuse lives, and radius and origin come in afterwards.
 * PrepareLevels fills such caches on worker threads, and the next owning RegionMeshReuse merges
 * them into its own.
 */
#include "content/SphereMesher.h"

#include "core/Levels.h"
#include "platform/services/StartupProfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <vector>

using engine::Vector3;

namespace content {

namespace {

using Polygon = std::vector<Vector3>;

// Where the great-circle arc from a (inside) to b (outside) leaves the half-space.
Vector3 crossing(const HalfSpace& h, Vector3 a, Vector3 b) {
    // Halves the chord between the two points and pushes each midpoint back onto the sphere. lo
    // moves only to points that tested inside, so the result lies on the kept side; 30 halvings
    // leave about a billionth of the edge, finer than a float resolves.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 30; ++i) {
        float mid = 0.5f * (lo + hi);
        Vector3 p = (a + (b - a) * mid).normalized();
        if (h.Distance(p) >= 0.0f) lo = mid;
        else hi = mid;
    }
    return (a + (b - a) * lo).normalized();
}

// Walks the edges, keeping inside corners and adding a point wherever an edge changes sides; a
// corner exactly on the plane counts as inside. One corner cut off a triangle gives a quad: two
// kept corners and two crossings. crossing always gets the inside corner first, because two
// triangles walk their shared edge in opposite directions and must still compute the same point,
// or a crack opens between them.
Polygon clip(const Polygon& in, const HalfSpace& h) {
    Polygon out;
    if (in.empty()) return out;
    out.reserve(in.size() + 2);
    for (size_t i = 0; i < in.size(); ++i) {
        Vector3 a = in[i], b = in[(i + 1) % in.size()];
        float da = h.Distance(a), db = h.Distance(b);
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(da >= 0.0f ? crossing(h, a, b) : crossing(h, b, a));
    }
    return out;
}

// Calls fn(a, b, c) for every triangle of the clipped grid, on the unit sphere.
template <class Fn>
void forEachTriangle(const Region& region, int n, Fn&& fn) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Grid coordinates exactly symmetric about the face's middle and exactly +-1 at its
    // edges, worked in double: neighbouring faces and mirrored slots then share their
    // vertices bit for bit, and a ray finds no crack between them.
    std::vector<double> coord(static_cast<size_t>(n + 1));
    // k counts from the nearer edge, so mirrored indices compute one value and differ only in
    // sign. With n = 12, i = 3 and i = 9 both have k = 3 and give -0.414 and +0.414, the tangent
    // of 22.5 degrees. The tangent spaces the grid lines by equal angles, and the edge is set to
    // 1.0 outright because a rounded tangent could miss it.
    for (int i = 0; i <= n; ++i) {
        int k = std::min(i, n - i);
        double c = k == 0 ? 1.0 : std::tan((1.0 - 2.0 * k / n) * 0.78539816339744831);
        coord[static_cast<size_t>(i)] = 2 * i == n ? 0.0 : (i < n - i ? -c : c);
    }
    auto gridPoint = [&](Vector3 normal, Vector3 u, Vector3 v, int i, int j) {
        double s = coord[static_cast<size_t>(i)], t = coord[static_cast<size_t>(j)];
        double p[3] = {normal.x + u.x * s + v.x * t, normal.y + u.y * s + v.y * t, normal.z + u.z * s + v.z * t};
        double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return Vector3(static_cast<float>(p[0] / len), static_cast<float>(p[1] / len), static_cast<float>(p[2] / len));
    };
    for (int f = 0; f < 6; ++f) {
        // Faces come in pairs, plus then minus, along x, y and z: f = 3 is -y with u = z and v =
        // x. u and v are the same for both faces of a pair, so the two wind opposite ways and
        // unitTriangles has to turn some triangles round.
        Vector3 normal = axes[f / 2] * (f % 2 == 0 ? 1.0f : -1.0f);
        Vector3 u = axes[(f / 2 + 1) % 3], v = axes[(f / 2 + 2) % 3];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                Vector3 q[4] = {gridPoint(normal, u, v, i, j), gridPoint(normal, u, v, i + 1, j),
                                gridPoint(normal, u, v, i + 1, j + 1), gridPoint(normal, u, v, i, j + 1)};
                // Cells far outside one of the half-spaces cannot reach the region.
                bool away = false;
                // This test only saves work. A cell that is outside by less than the margin passes
                // it and is then clipped away to nothing, so the margin does not change the
                // result.
                for (const HalfSpace& h : region) {
                    bool allOut = true;
                    for (Vector3 p : q) allOut = allOut && h.Distance(p) < -0.2f;
                    if (allOut) {
                        away = true;
                        break;
                    }
                }
                if (away) continue;
                for (int k = 0; k < 2; ++k) {
                    Polygon poly = k == 0 ? Polygon{q[0], q[1], q[2]} : Polygon{q[0], q[2], q[3]};
                    // A region is the intersection of its half-spaces, so each cut works on what
                    // the one before left. Cutting a triangle by planes keeps it convex, which
                    // lets the fan from corner 0 cover it: five corners give three triangles,
                    // fewer than three give none.
                    for (const HalfSpace& h : region) poly = clip(poly, h);
                    for (size_t m = 1; m + 1 < poly.size(); ++m) fn(poly[0], poly[m], poly[m + 1]);
                }
            }
    }
}

// The region's triangles on the unit sphere, three corners each, facing outwards.
std::vector<Vector3> unitTriangles(const Region& region, int resolution) {
    std::vector<Vector3> corners;
    forEachTriangle(region, resolution, [&](Vector3 a, Vector3 b, Vector3 c) {
        // Drop slivers the clipping leaves on a boundary.
        if (Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-14f) return;
        // Faces outwards, so that a renderer culling back faces shows the outside.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), a + b + c) < 0.0f) std::swap(b, c);
        corners.insert(corners.end(), {a, b, c});
    });
    return corners;
}

// Regions by their exact bits and resolution.
using RegionKey = std::vector<uint32_t>;
struct RegionCache {
    std::map<RegionKey, std::shared_ptr<const std::vector<Vector3>>> triangles;
};
// Null means that MeshRegion clips afresh each time. Each thread has its own pointer, so lookups
// need no lock.
thread_local RegionCache* reuse = nullptr;
// Made by PrepareLevels' threads, a level each, and taken, once, by the main thread's next
// RegionMeshReuse.
std::vector<std::future<RegionCache>> prepared;

// The resolution comes first, then four words per half-space, so six half-spaces make 25 words.
// Comparing bits treats 0 and -0, or the same half-spaces in another order, as different regions;
// that costs a second clipping but never returns the wrong triangles.
RegionKey keyOf(const Region& region, int resolution) {
    RegionKey key;
    key.reserve(region.size() * 4 + 1);
    key.push_back(static_cast<uint32_t>(resolution));
    for (const HalfSpace& h : region)
        for (float f : {h.normal.x, h.normal.y, h.normal.z, h.offset}) {
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            key.push_back(bits);
        }
    return key;
}

} // namespace

void RegionMeshReuse::PrepareLevels() {
    // A repeated call does nothing while results still wait to be taken. The vector has no lock,
    // so it must be called on the thread that later takes them.
    if (!prepared.empty()) return;
    for (int i = 0; i < Levels::Count; ++i)
        prepared.push_back(std::async(std::launch::async, [kind = Levels::At(i).Type] {
            RegionCache cache;
            auto add = [&](const Region& region) {
                // Regions that occur twice within a level are clipped once. The keys hold
                // PatchResolution, so a mesh asked for at another resolution finds nothing here
                // and is clipped on demand.
                auto& kept = cache.triangles[keyOf(region, PatchResolution)];
                if (!kept) kept = std::make_shared<const std::vector<Vector3>>(unitTriangles(region, PatchResolution));
            };
            for (const PieceDesign& p : Design(kind).pieces) {
                add(p.outline);
                add(p.cell);
                for (const PatchDesign& patch : p.patches) add(patch.region);
            }
            return cache;
        }));
}

RegionMeshReuse::RegionMeshReuse() {
    // A nested instance leaves owner_ false, so it neither replaces the outer cache nor frees it.
    if (reuse) return;
    reuse = new RegionCache;
    // get waits for the level's thread. Where two levels share a region, merge keeps the first
    // entry and the other goes with its temporary, which loses nothing as both hold the same
    // triangles.
    for (auto& level : prepared) reuse->triangles.merge(level.get().triangles);
    prepared.clear();
    owner_ = true;
    engine::StartupProfile::Mark("scene: pieces' shapes clipped");
}

RegionMeshReuse::~RegionMeshReuse() {
    // Meshes hold their own copies of the vertices, so they outlive the cache.
    if (!owner_) return;
    delete reuse;
    reuse = nullptr;
}

std::shared_ptr<engine::Mesh> MeshRegion(const Region& region, float radius, Vector3 origin, int resolution) {
    std::shared_ptr<const std::vector<Vector3>> corners;
    if (reuse) {
        auto& kept = reuse->triangles[keyOf(region, resolution)];
        if (!kept) kept = std::make_shared<const std::vector<Vector3>>(unitTriangles(region, resolution));
        corners = kept;
    } else {
        corners = std::make_shared<const std::vector<Vector3>>(unitTriangles(region, resolution));
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.reserve(corners->size());
    mesh->normals.reserve(corners->size());
    mesh->triangles.reserve(corners->size());
    // Corners are not shared between triangles, so the indices just count up. The unit point is
    // its own normal, and only the position is scaled and shifted: (0,1,0) with radius 2 and
    // origin (0,1.5,0) becomes (0,0.5,0).
    for (Vector3 p : *corners) {
        mesh->triangles.push_back(static_cast<uint32_t>(mesh->vertices.size()));
        mesh->vertices.push_back(p * radius - origin);
        mesh->normals.push_back(p);
    }
    mesh->RecalculateBounds();
    return mesh;
}

Vector3 RegionMiddle(const Region& region, int resolution) {
    Vector3 sum;
    forEachTriangle(region, resolution, [&](Vector3 a, Vector3 b, Vector3 c) {
        // The cross product is twice the area and a + b + c three times the centre; both factors
        // are the same for every triangle and drop out when the sum is normalized. The region must
        // cover some of the sphere, or the sum has no direction.
        float area = Vector3::Cross(b - a, c - a).magnitude();
        sum += (a + b + c) * area;
    });
    return sum.normalized();
}

std::shared_ptr<engine::Mesh> MeshSphere(float radius, int bands, int segments) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float pi = 3.14159265f;
    for (int i = 0; i <= bands; ++i) {
        float theta = pi * static_cast<float>(i) / static_cast<float>(bands);
        // The last column repeats the first, so each row has segments + 1 vertices, the row length
        // that at() counts with.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * pi * static_cast<float>(j) / static_cast<float>(segments);
            Vector3 p{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh->vertices.push_back(p * radius);
            mesh->normals.push_back(p);
        }
    }
    auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (segments + 1) + j); };
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // The pole rows have one degenerate triangle per cell; leave it out.
            if (i != 0) mesh->triangles.insert(mesh->triangles.end(), {a, d, b});
            if (i != bands - 1) mesh->triangles.insert(mesh->triangles.end(), {b, d, c});
        }
    // Wind every triangle outwards.
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        Vector3 a = mesh->vertices[mesh->triangles[t]], b = mesh->vertices[mesh->triangles[t + 1]],
                c = mesh->vertices[mesh->triangles[t + 2]];
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), a + b + c) < 0.0f) std::swap(mesh->triangles[t + 1], mesh->triangles[t + 2]);
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Mesh> MeshBoxCorners(Vector3 lo, Vector3 hi) {
    auto mesh = std::make_shared<engine::Mesh>();
    // The bits of i choose low or high for x, y and z: i = 5 gives hi.x, lo.y, hi.z.
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace content
