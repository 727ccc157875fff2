/*
 * Turns a SphereDesign into scene objects in one pass over its pieces, then links them. The piece
 * loop makes meshes, colliders, segments, veils and colour patches, and remembers each segment
 * under its design index. The ring loop uses that index to form the groups, and the side loop
 * collects the markers lying in each side's box. The order matters: rings need the segments, and
 * sides need the markers.
 */
#include "content/SphereBuilder.h"

#include <memory>

#include "content/RingFollower.h"
#include "content/RingGuide.h"
#include "content/SphereEditorValues.h"
#include "content/StillPieceFeedback.h"
#include "content/SphereMesher.h"
#include "content/SphereModel.h"
#include "content/SideLook.h"
#include "content/SpherePalette.h"
#include "core/SideHelper.h"
#include "core/Sphere.h"
#include "core/SphereSegment.h"
#include "core/SphereSegmentGroup.h"
#include "core/WinHelper.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/Scene.h"
#include "session/SphereInnerColorController.h"
#include "session/SphereSwitcher.h"

using engine::GameObject;
using engine::Vector3;

namespace content {

namespace {

// Adds the mesh's triangles to the total the caller passes, so that meshes not normally drawn can
// be counted apart. The count is read before the mesh pointer is moved away.
engine::MeshRenderer* addRenderer(GameObject* o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m,
                                  size_t& triangles) {
    auto* r = o->AddComponent<engine::MeshRenderer>();
    triangles += mesh->triangleCount();
    r->mesh = std::move(mesh);
    r->material = std::move(m);
    return r;
}

} // namespace

BuiltSphere BuildSphere(engine::Scene& scene, LevelType kind, engine::Transform* parent, bool active) {
    const SphereDesign& d = Design(kind);
    BuiltSphere out;
    out.object = scene.CreateObject(d.name, parent);
    out.object->SetActive(active);
    out.sphere = out.object->AddComponent<Sphere>();
    ApplyEditorValues(*out.sphere);

    // Seen between the pieces; its collider stops a finger's ray in a gap from reaching
    // a piece on the far side.
    out.innerBody = scene.CreateObject("Inner Body", out.object);
    addRenderer(out.innerBody, MeshSphere(InnerBodyRadius, 16, 32), std::make_shared<engine::Material>(InnerBodyColor),
                out.triangles);
    out.innerBody->AddComponent<engine::MeshCollider>();
    out.innerBody->AddComponent<SphereInnerColorController>();

    out.look = out.object->AddComponent<SideLook>();
    auto base = out.look->Base();
    auto collar = std::make_shared<engine::Material>(CollarColor);

    // Indexed like d.pieces, with null for fixed pieces. out.segments leaves the fixed ones out,
    // so its indices do not match the design's.
    std::vector<SphereSegment*> byPiece(d.pieces.size(), nullptr);
    auto guideVeil = std::make_shared<engine::Material>(engine::Color(1, 1, 1, RingGuideAlpha), engine::ShaderKind::Unlit);
    std::vector<RingGuide::Veil> veils;
    size_t guideTriangles = 0;  // drawn only while a finger holds a piece
    for (size_t i = 0; i < d.pieces.size(); ++i) {
        const PieceDesign& p = d.pieces[i];
        // Collars are fixed too but keep their own name: the face centre "Segment(0,+,0)" becomes
        // "Fixed Segment(0,+,0)", while its collar stays "Collar(0,+,0)".
        GameObject* o = scene.CreateObject(p.fixed && p.follows < 0 ? "Fixed " + p.name : p.name, out.object);
        out.pieces.push_back(o);
        // The piece's own renderer is its underside, the full outline: its bounds give the
        // segment's centre.
        addRenderer(o, MeshRegion(p.outline, PieceBaseRadius), base, out.triangles);
        o->AddComponent<engine::MeshCollider>()->sharedMesh = MeshRegion(p.cell, PieceColliderRadius);
        // A collar has no patches, so it gets a plain surface at radius 1 here. It has no
        // SphereSegment either and so belongs to no group; the follower is given the id of the
        // ring it turns with.
        if (p.follows >= 0) {
            addRenderer(scene.CreateObject("Collar Surface", o), MeshRegion(p.outline, 1.0f), collar, out.triangles);
            auto* f = o->AddComponent<RingFollower>();
            f->sphere = out.sphere;
            f->groupId = p.follows;
        }
        if (p.fixed) {
            out.fixedPieces.push_back(o);
        } else {
            byPiece[i] = out.segments.emplace_back(o->AddComponent<SphereSegment>());
            GameObject* veil = scene.CreateObject("Ring Guide", o);
            // The veil is a child of the piece and so turns with it. Its triangles go to the
            // separate count, not to out.triangles.
            addRenderer(veil, MeshRegion(p.outline, RingGuideRadius), guideVeil, guideTriangles)->transparent = true;
            veil->SetActive(false);
            veils.push_back({byPiece[i], veil});
        }
        for (const PatchDesign& patch : p.patches) {
            const SideDesign& side = d.sides[static_cast<size_t>(patch.side)];
            Vector3 marker = PatchMarker(patch);
            // Drops the leading "Side ", so "Side White" gives "Patch White"; a side name must
            // have at least those five characters.
            GameObject* po = scene.CreateObject("Patch " + std::string(side.name.substr(5)), o);
            // The patch object sits at its marker, and the mesh is given the same point. The
            // WinHelper added below therefore has the marker's position, not the sphere's centre.
            po->transform().setLocalPosition(marker);
            addRenderer(po, MeshRegion(patch.region, 1.0f, marker), out.look->Tint(side.color), out.triangles);
            // Hidden until asked for, and so not counted among the drawn triangles.
            out.look->AddMark(scene, *po, patch.region, marker, side.color);
            // Fixed pieces show their colours but get no WinHelper, so they never appear in a
            // side's helpers.
            if (!p.fixed) {
                auto* w = po->AddComponent<WinHelper>();
                w->color = side.color;
                out.markers.push_back(w);
            }
        }
    }

    for (const GroupDesign& g : d.groups) {
        std::vector<SphereSegment*> members;
        // No member is null: MakeDesign marks as fixed just the pieces that are in no ring, and
        // the collars it adds later join no group's list.
        for (int i : g.pieces) members.push_back(byPiece[static_cast<size_t>(i)]);
        out.sphere->SegmentGroups.push_back(std::make_shared<SphereSegmentGroup>(g.id, g.axis, members));
        for (SphereSegment* s : members) {
            // A piece gets one id and one direction for each ring it is in; the octant (+,+,+) of
            // the four-colour sphere gets three. AddID comes first, because back() is taken as the
            // entry for this ring. With axis (1,0,0) and a centre towards (0,1,0), the direction
            // is (0,0,1).
            s->AddID(g.id);
            // The way the segment moves as the ring's angle grows: a tangent of the sphere.
            s->_directionVectors.back()->List.push_back(Vector3::Cross(g.axis, s->Center()).normalized());
        }
    }

    out.ringGuide = out.object->AddComponent<RingGuide>();
    out.ringGuide->sphere = out.sphere;
    out.ringGuide->veils = std::move(veils);

    auto* feedback = out.object->AddComponent<StillPieceFeedback>();
    feedback->sphere = out.sphere;
    // All pieces, fixed ones and collars included; copied, because the caller gets the list as
    // well.
    feedback->pieces = out.pieces;

    // The sides stay out of the segments' subtrees, so they do not turn.
    for (const SideDesign& side : d.sides) {
        GameObject* so = scene.CreateObject(side.name, out.object);
        auto* r = so->AddComponent<engine::MeshRenderer>();
        // No material is set; the box is used below for its bounds. Markers are tested where they
        // stand now, in the solved arrangement, so a box from y = 0 to 1.2 collects those of the
        // upper half.
        r->mesh = MeshBoxCorners(side.boxMin, side.boxMax);
        auto* h = so->AddComponent<SideHelper>();
        h->_color = side.color;
        // This sphere's markers only: the spheres share the origin.
        for (WinHelper* w : out.markers)
            if (r->bounds().Contains(w->position())) h->helpers.push_back(w);
        out.sides.push_back(h);
    }
    return out;
}

BuiltSpheres BuildSpheres(engine::Scene& scene, engine::Transform* parent, bool active) {
    BuiltSpheres s;
    // Each sphere is stored under its index in Levels, the order AssignSpheres relies on.
    for (int i = 0; i < Levels::Count; ++i) s.ByLevel[static_cast<size_t>(i)] = BuildSphere(scene, Levels::At(i).Type, parent, active);
    // These are copies of the structs pointing to the same scene objects, so a later change to a
    // ByLevel entry's own fields does not show here. They take the first three levels by position,
    // whatever their type.
    s.Sphere2Colors = s.ByLevel[0];
    s.Sphere4Colors = s.ByLevel[1];
    s.Sphere8Colors = s.ByLevel[2];
    return s;
}

// Copies only the Sphere pointers, index for index, so the switcher's array must follow the order
// of Levels.
void AssignSpheres(SphereSwitcher& switcher, const BuiltSpheres& spheres) {
    for (size_t i = 0; i < Levels::Size; ++i) switcher.Spheres[i] = spheres.ByLevel[i].sphere;
}

} // namespace content
