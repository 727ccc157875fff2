#pragma once
// A ring of segments that turns about one world axis. Writing Angle turns the members.
#include <cstdint>
#include <vector>

#include "platform/engine/math/Vector3.h"

class SphereSegment;

class SphereSegmentGroup {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    // X for (1,0,0), Y for (0,1,0), Z for anything else.
    static Axis Vector3ToAxis(engine::Vector3 v);

    int32_t ID = 0;
    engine::Vector3 RotationAxis;
    std::vector<SphereSegment*> Segments;
    float SavedAngle = 0.0f;

    SphereSegmentGroup() = default;
    SphereSegmentGroup(int32_t id, engine::Vector3 axis, std::vector<SphereSegment*> segments = {})
        : ID(id), RotationAxis(axis), Segments(std::move(segments)) {}

    float Angle() const { return angle; }
    // Turns every member by (value - Angle()) about RotationAxis, then stores value
    // wrapped into (-360, 360) with its sign kept.
    void SetAngle(float value);
    // Stores value as SetAngle does, for members someone has already turned to it.
    void SetTurnedAngle(float value);
    void SaveAngle() { SavedAngle = angle; }

    bool Contains(const SphereSegment* s) const;
    void Remove(const SphereSegment* s);

private:
    float angle = 0.0f;
};
