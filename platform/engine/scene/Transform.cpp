/*
 * Keeps scene objects in a tree where each node stores a pose relative to its parent, and world
 * values are worked out on request by recursing up parent_. Nothing is cached, so moving a parent
 * needs no update of its children. World setters convert back to local values through the parent.
 * A node is listed either in its parent's children_ or in the scene's roots_, and SetParent keeps
 * that list and parent_ in step.
 */
#include "platform/engine/scene/Transform.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"

namespace engine {

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion q) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
}

// Multiplies scales axis by axis and ignores rotation: under a parent scaled (2, 1, 1), a child
// turned 90 degrees about z still reports x = 2, though its own x axis lies along the parent's
// unstretched y.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * Quaternion::AngleAxis(angle, axis)).normalized();
    } else {
        // The world turn goes on the left of the product; the Self branch puts it on the right,
        // which makes it act about the object's own axes.
        setRotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * e).normalized();
    } else {
        setRotation(e * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the pivot: half a turn about y around (1, 0, 0) takes (3, 0, 0) to
    // (-1, 0, 0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 f = worldPosition - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (f.sqrMagnitude() > 1e-12f) setRotation(Quaternion::LookRotation(f, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    // Undoes translation, rotation, then scale, the reverse of TRS; an axis scaled to 0 yields 0
    // instead of infinity.
    Vector3 d = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

void Transform::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the tree would keep the walks up parent_ from ending.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
    bool wasActive = gameObject_->activeInHierarchy();
    Vector3 p = position();
    Quaternion r = rotation();
    auto& roots = gameObject_->scene().roots_;
    // Has to come before detach, which clears parent_ and leaves roots_ alone.
    if (!parent_) roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    detach();
    parent_ = newParent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        roots.push_back(this);
    // Only position and rotation are held; localScale_ is untouched, so the world scale can
    // change.
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
    }
    gameObject_->hierarchyActivityChanged(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            // The first match is final: a later sibling of the same name is not tried if the rest
            // of the path fails.
            if (c->gameObject().name() == part) { next = c; break; }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // A root's siblings are the scene's other roots.
    const auto& siblings = parent_ ? parent_->children_ : gameObject_->scene().roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = parent_ ? parent_->children_ : gameObject_->scene().roots_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so index counts the other siblings: in A, B, C, moving A to 2
    // gives B, C, A.
    const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + static_cast<long>(at), this);
}

} // namespace engine
