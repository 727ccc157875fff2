#pragma once
// One movable piece of a sphere. It carries the drag directions of the slot it sits in:
// for each group ID, the world directions in which it moves on screen as that group's
// angle grows. Lists handed over at run time are replaced whole, never edited in place,
// so one ListWrapper may be shared by segments, snapshots and saved records.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class MeshRenderer;
class Transform;
}

class SphereSegment : public engine::Component {
public:
    struct ListWrapper {
        std::vector<engine::Vector3> List;
    };
    using Vectors = std::vector<std::shared_ptr<ListWrapper>>;

    // Scene data, index-aligned: _directionVectors[i] belongs to _directionIDs[i].
    std::vector<int32_t> _directionIDs;
    Vectors _directionVectors;

    engine::Quaternion SavedRotation;
    engine::Quaternion SavedLocalRotation;

    // Centre of the world bounds of the segment's renderer, read fresh every time.
    engine::Vector3 Center() const;
    // The same centre carried by the segment's own turn: the renderer is rigid under the
    // segment, so its centre in the segment's frame is read from the bounds once. Cheaper
    // than Center() where nothing is drawn (the leaderboard's replay), for a sphere that
    // itself stays put.
    engine::Vector3 TurnedCenter() const;

    engine::Quaternion Rotation() const;
    void SetRotation(engine::Quaternion q);
    engine::Quaternion LocalRotation() const;
    void SetLocalRotation(engine::Quaternion q);
    engine::Vector3 Position() const;
    void SetPosition(engine::Vector3 p);
    engine::Vector3 Euler() const;
    void SetEuler(engine::Vector3 e);

    void SaveRotation();

    std::vector<int32_t> GetIDs() const { return _directionIDs; }
    Vectors GetVectors() const { return _directionVectors; }
    void SetIDs(std::vector<int32_t> ids) { _directionIDs = std::move(ids); }
    void SetVectors(Vectors vectors) { _directionVectors = std::move(vectors); }
    bool ContainsID(int32_t id) const;
    // An ID the slot has no directions for gives an empty list.
    const std::vector<engine::Vector3>& GetDirections(int32_t id) const;
    void AddID(int32_t id);
    void RemoveID(int32_t id);
    void ClearDirections();

private:
    engine::Transform& cTransform() const;
    engine::MeshRenderer* cRenderer() const;

    mutable engine::Transform* cTransform_ = nullptr;
    mutable engine::MeshRenderer* cRenderer_ = nullptr;
    mutable bool localCenterSet_ = false;
    mutable engine::Vector3 localCenter_, pivot_;
    mutable engine::Quaternion parentRotation_;
};
