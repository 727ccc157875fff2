#pragma once
// The sphere being played, as the level flow reports it. The statistics read the result
// of a win and the sphere to share from here, so they need nothing from the flow itself;
// the flow installs the source once when the scene is built.
#include <cstdint>
#include <functional>

struct PlayedSphere {
    int SphereType = 0;  // 0: none (in the menu); 1..3 the sphere, level index + 1
    float TimeElapsed = 0.0f;
    int32_t Rotations = 0;

    int SphereIndex() const { return SphereType - 1; }

    // Unset: nothing is being played.
    inline static std::function<PlayedSphere()> Source;
    static PlayedSphere Current() { return Source ? Source() : PlayedSphere{}; }
};
