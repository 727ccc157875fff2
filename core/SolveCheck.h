#pragma once
// Whether a solve record is a solve: replayed on the sphere itself from the seed it was
// scrambled from, it must end solved, count the moves the game counted and take no less
// time than its moves need. The leaderboard service runs this before it ranks anything.
#include <cstdint>

#include "core/SolveRecord.h"

class Sphere;

struct SolveCheck {
    // Scramble turns of a game that can be verified: the start animation's length.
    static constexpr int ScrambleTurns = 20;
    // The least time a move takes beyond its motions: a finger must go down, drag and lift,
    // and each of those is a frame at least.
    static constexpr float MoveFloorSeconds = 0.1f;

    enum class Verdict {
        Accepted,
        UnknownRing,     // a move turns a ring the sphere lacks
        UnmatchedUndo,   // an undo takes back no move, or not the last one
        TimesOutOfOrder, // a move ends before the one before it
        TooFast,         // the moves cannot be made in the time claimed
        NotSolved,       // the replay does not end solved
        MovesDiffer,     // the moves counted are not the moves claimed
    };

    struct Claim {
        uint64_t Seed = 0;
        const SolveRecord* Record = nullptr;
        float Time = 0.0f;  // the play clock at the win
        int Moves = 0;      // the move counter at the win
    };

    // The least play time the record's moves need, in seconds, on this sphere.
    static double LeastTime(const Sphere& sphere, const SolveRecord& record);
    // Replays the claim on `sphere`, which is left in the replay's end arrangement.
    static Verdict Check(Sphere& sphere, const Claim& claim);
    static const char* Name(Verdict verdict);
};
