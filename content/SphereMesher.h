#pragma once
// Curved patches: the part of a sphere inside a region, as a triangle mesh. The mesh
// starts from a cube-sphere grid, which the quarter turns map onto itself, so pieces in
// slots that a turn exchanges get meshes that the turn maps onto each other.
#include <memory>

#include "content/SphereDesign.h"
#include "platform/engine/physics/Mesh.h"

namespace content {

// Grid cells along one edge of each cube face.
constexpr int PatchResolution = 12;

// The region's part of the sphere of `radius`, with vertices relative to `origin`.
std::shared_ptr<engine::Mesh> MeshRegion(const Region& region, float radius, engine::Vector3 origin = {},
                                         int resolution = PatchResolution);

// While one lives on a thread, a region meshed again on that thread (a piece's outline at
// another radius, the scratch and model spheres of the same designs) takes the triangles
// clipped the first time instead of clipping the grid again; the meshes are the same to the
// bit. Held while a scene loads, and dropped with it: what it keeps is as large as the meshes.
class RegionMeshReuse {
public:
    // Clips every piece's regions of every level's design ahead, on a thread of its own,
    // while the window opens; the next RegionMeshReuse starts from them (waiting for them
    // if need be). Call once, early.
    static void PrepareLevels();

    RegionMeshReuse();
    ~RegionMeshReuse();
    RegionMeshReuse(const RegionMeshReuse&) = delete;
    RegionMeshReuse& operator=(const RegionMeshReuse&) = delete;

private:
    bool owner_ = false;  // an outer one already serves this thread
};

// The point of the unit sphere under the area centre of the region's part.
engine::Vector3 RegionMiddle(const Region& region, int resolution = PatchResolution);

// A whole sphere of latitude and longitude bands.
std::shared_ptr<engine::Mesh> MeshSphere(float radius, int bands, int segments);

// A mesh of only the eight corners of a box: its bounds are the box, and it draws nothing.
std::shared_ptr<engine::Mesh> MeshBoxCorners(engine::Vector3 lo, engine::Vector3 hi);

} // namespace content
