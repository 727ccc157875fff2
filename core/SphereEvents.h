#pragma once
// What a sphere tells the game while it is played. The session layer subscribes (the
// turning sounds, the inner body's colour, the tutorial's usage events); with no listener
// nothing happens, so the puzzle runs the same in a test, a tool or the game.
#include "platform/engine/scene/Event.h"

struct SphereEvents {
    // A ring has turned RotationAudioAngle further (drag, snap, undo or scramble).
    inline static engine::Event<> RotationPlayed;
    // A snap or a scramble turn has landed.
    inline static engine::Event<> RotationStopped;
    // A move has landed: a snap that changed the arrangement, or an undo that has finished.
    inline static engine::Event<> MoveCompleted;
    // The player's snap has landed a ring on a new quarter turn (not an undo, not a scramble).
    inline static engine::Event<> RingSnapped;
    // An undo has started.
    inline static engine::Event<> RotationCanceled;
    // A sphere went back to its solved arrangement (Reset): the inner body goes back to black.
    inline static engine::Event<> SphereReset;
    // The player undid a turn while a tutorial runs but none of its steps is playing.
    inline static engine::Event<> RevertedBetweenSteps;
};
