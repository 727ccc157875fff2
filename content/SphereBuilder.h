#pragma once
// Puts a sphere design into the scene: the sphere object, one object per segment with
// its mesh, collider, coloured patches and markers, the rings with their drag
// directions, the side boxes and the inner body. Runs while the scene loads
// (between Scene::BeginLoad() and EndLoad()), as a scene file would.
#include <array>
#include <cstddef>
#include <vector>

#include "content/SphereDesign.h"
#include "core/Levels.h"

class Sphere;
class SphereSegment;
class SideHelper;
class WinHelper;
class SphereSwitcher;
namespace engine {
class GameObject;
class Scene;
class Transform;
}

namespace content {

class SideLook;
class RingGuide;

// How far below the coloured surface the pieces' undersides and the inner body lie.
inline constexpr float PieceBaseRadius = 0.975f;
inline constexpr float InnerBodyRadius = 0.97f;
// The pieces' colliders are their whole cells, gap included, at the coloured surface: a
// press anywhere on the sphere's disc lands on the piece under it or on one beside the
// seam, never on the inner body.
inline constexpr float PieceColliderRadius = 1.0f;
// The veil that lights a ring a held piece can turn: just above the coloured surface, so
// it wins the depth test, and pale enough that every side's colour still reads through it.
inline constexpr float RingGuideRadius = 1.004f;
inline constexpr float RingGuideAlpha = 0.3f;

struct BuiltSphere {
    Sphere* sphere = nullptr;
    engine::GameObject* object = nullptr;
    engine::GameObject* innerBody = nullptr;      // carries SphereInnerColorController
    std::vector<SphereSegment*> segments;         // in design order (also hierarchy order)
    std::vector<engine::GameObject*> fixedPieces;  // collars included
    std::vector<engine::GameObject*> pieces;       // one per design piece, in design order
    std::vector<SideHelper*> sides;               // in design order
    std::vector<WinHelper*> markers;
    SideLook* look = nullptr;                     // its colour set and marks
    RingGuide* ringGuide = nullptr;
    size_t triangles = 0;                          // drawn triangles of the whole sphere
};

BuiltSphere BuildSphere(engine::Scene& scene, LevelType kind, engine::Transform* parent = nullptr, bool active = true);

struct BuiltSpheres {
    std::array<BuiltSphere, Levels::Size> ByLevel;
    // The first three under their scene names.
    BuiltSphere Sphere2Colors, Sphere4Colors, Sphere8Colors;
};
BuiltSpheres BuildSpheres(engine::Scene& scene, engine::Transform* parent = nullptr, bool active = true);

// Hands the built spheres to the switcher's references.
void AssignSpheres(SphereSwitcher& switcher, const BuiltSpheres& spheres);

} // namespace content
