#pragma once
// Every move of one solve, as the leaderboard service replays it: the ring, its quarter
// turns (-1, 1 or 2; 0 for a full turn) and the play clock when the move landed. Undos are
// entries of their own, turning the ring of the move they take back the other way. The
// ticket is the service's signed seed the game was scrambled from; without one the solve
// counts on this device only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SolveRecord {
    struct Move {
        int32_t Ring = 0;
        int32_t QuarterTurns = 0;
        float Time = 0.0f;
        bool Undo = false;
        bool operator==(const Move&) const = default;
    };

    // Beyond these a record is not a solve anyone played: the move counter stops at 9999,
    // and every move can be undone once.
    static constexpr std::size_t MaxEntries = 2 * 9999 + 2;
    static constexpr std::size_t MaxTicketBytes = 200;
    static constexpr std::size_t MaxTextBytes = 64 + MaxTicketBytes + MaxEntries * 40;

    std::string Ticket;
    std::vector<Move> Moves;
    // Set once the solve was helped along (a developer's shortcut): never sent.
    bool LocalOnly = false;

    bool Verifiable() const { return !Ticket.empty() && !LocalOnly; }
    void Clear() { *this = SolveRecord{}; }

    // {"ticket":"...","local":false,"moves":[[ring,quarterTurns,time,undo],...]}
    std::string ToJson() const;
    // False, with the reason, for text that is not such a record or breaks its limits.
    static bool FromJson(std::string_view text, SolveRecord& out, std::string* error = nullptr);
};
