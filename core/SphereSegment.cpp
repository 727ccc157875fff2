/*
 * Turns and measures a piece through its engine transform and renderer, and looks up its drag
 * directions by ID. Both component pointers are kept once found. The ID list and the vector list
 * run in parallel, so adding, removing and clearing change them together, and a lookup uses the
 * index found in one to read the other. The centre is either read from the renderer's bounds or
 * recomputed from a frame captured on the first request.
 */
#include "core/SphereSegment.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/Transform.h"

using engine::Quaternion;
using engine::Vector3;

engine::Transform& SphereSegment::cTransform() const {
    if (!cTransform_) cTransform_ = &transform();
    return *cTransform_;
}

engine::MeshRenderer* SphereSegment::cRenderer() const {
    // A failed search leaves the pointer null, so the next call searches again; Center() then
    // falls back to the transform's position.
    if (!cRenderer_) cRenderer_ = gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
    return cRenderer_;
}

Vector3 SphereSegment::Center() const {
    if (engine::MeshRenderer* r = cRenderer()) return r->bounds().center;
    return cTransform().position();
}

Vector3 SphereSegment::TurnedCenter() const {
    engine::Transform& t = cTransform();
    if (!localCenterSet_) {
        // The sphere above does not move while its rings turn, so its frame and the pivot
        // are taken once with the centre.
        parentRotation_ = t.parent() ? t.parent()->rotation() : Quaternion::identity();
        pivot_ = t.position();
        // Undoing the world rotation stores the offset in the segment's own frame. With an
        // identity parent and local rotation, a centre 1 along x from the pivot stores (1,0,0);
        // after a local turn of 90 degrees about z, the return line gives pivot + (0,1,0).
        localCenter_ = Quaternion::Inverse(parentRotation_ * t.localRotation()) * (Center() - pivot_);
        localCenterSet_ = true;
    }
    return (parentRotation_ * t.localRotation()) * localCenter_ + pivot_;
}

Quaternion SphereSegment::Rotation() const { return cTransform().rotation(); }
void SphereSegment::SetRotation(Quaternion q) { cTransform().setRotation(q); }
Quaternion SphereSegment::LocalRotation() const { return cTransform().localRotation(); }
void SphereSegment::SetLocalRotation(Quaternion q) { cTransform().setLocalRotation(q); }
Vector3 SphereSegment::Position() const { return cTransform().position(); }
void SphereSegment::SetPosition(Vector3 p) { cTransform().setPosition(p); }
Vector3 SphereSegment::Euler() const { return cTransform().eulerAngles(); }
void SphereSegment::SetEuler(Vector3 e) { cTransform().setEulerAngles(e); }

void SphereSegment::SaveRotation() {
    SavedRotation = Rotation();
    SavedLocalRotation = LocalRotation();
}

bool SphereSegment::ContainsID(int32_t id) const {
    return std::find(_directionIDs.begin(), _directionIDs.end(), id) != _directionIDs.end();
}

const std::vector<Vector3>& SphereSegment::GetDirections(int32_t id) const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<Vector3> none;
    auto it = std::find(_directionIDs.begin(), _directionIDs.end(), id);
    if (it == _directionIDs.end()) return none;
    size_t i = static_cast<size_t>(it - _directionIDs.begin());
    if (i >= _directionVectors.size() || !_directionVectors[i]) return none;
    return _directionVectors[i]->List;
}

void SphereSegment::AddID(int32_t id) {
    _directionIDs.push_back(id);
    // The new ID gets an empty list at once, which keeps the indices aligned.
    _directionVectors.push_back(std::make_shared<ListWrapper>());
}

void SphereSegment::RemoveID(int32_t id) {
    auto it = std::find(_directionIDs.begin(), _directionIDs.end(), id);
    if (it == _directionIDs.end()) return;
    // The index is taken before erase() invalidates the iterator. Removing 7 from {4, 7, 9} erases
    // index 1 in both lists, so 9 and its directions move to index 1 together.
    size_t i = static_cast<size_t>(it - _directionIDs.begin());
    _directionIDs.erase(it);
    if (i < _directionVectors.size()) _directionVectors.erase(_directionVectors.begin() + static_cast<long>(i));
}

void SphereSegment::ClearDirections() {
    _directionIDs.clear();
    _directionVectors.clear();
}
