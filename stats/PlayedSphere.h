#pragma once
// The sphere being played, as the level flow reports it. The statistics read the result
// of a win and the sphere to share from here, so they need nothing from the flow itself;
// the flow installs the source once when the scene is built.
#include <cstdint>
#include <functional>

#include "core/Levels.h"
#include "core/SolveRecord.h"

struct PlayedSphere {
    LevelType SphereType = LevelType::None;  // None in the menu
    float TimeElapsed = 0.0f;
    int32_t Rotations = 0;

    int SphereIndex() const { return Levels::Index(SphereType); }

    // Unset: nothing is being played.
    inline static std::function<PlayedSphere()> Source;
    static PlayedSphere Current() { return Source ? Source() : PlayedSphere{}; }
    // The moves of the solve being played, for the leaderboard's replay; none when unset.
    inline static std::function<SolveRecord()> RecordSource;
    static SolveRecord CurrentRecord() { return RecordSource ? RecordSource() : SolveRecord{}; }
};
