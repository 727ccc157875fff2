#pragma once
// What the game and its leaderboard service agree on: the games of each level and how a
// result becomes a score. The service ranks numeric scores highest first, so a time is
// sent as TimeMod - time and a move count as MovesMod - moves. Players and time games
// hold "bottomplayer" below every real score, so its rank minus one counts real users.
// The client sends from these rules and the service checks against them.
#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>

#include "core/Levels.h"
#include "core/Sphere.h"

struct LeaderboardContract {
    static constexpr const char* BottomPlayerName = "bottomplayer";
    static constexpr float TimeMod = 600000.0f;
    static constexpr int MovesMod = 10000;
    // Below these a result is never sent: no honest solve is that quick or that short.
    static constexpr float MinTime = 10.4323f;
    static constexpr int MinMoves = 20;
    // Real players-game scores are 1, real time-game scores at least TimeMod - the clock's cap.
    static constexpr double BottomPlayerScore = 0.0;
    static constexpr double PlayersScore = 1.0;

    // The scores a game may hold: a players game 1; a time game 600000 - time (single
    // precision), time from MinTime to the clock's cap; a moves game 10000 - moves, moves
    // from MinMoves to the counter's cap.
    struct Bounds {
        double Min;
        double Max;
    };
    static constexpr Bounds PlayersBounds{PlayersScore, PlayersScore};
    static constexpr Bounds TimeBounds{static_cast<double>(TimeMod - Sphere::MaximumTimeElapsed),
                                       static_cast<double>(TimeMod - MinTime)};
    static constexpr Bounds MovesBounds{static_cast<double>(MovesMod - Sphere::MaximumRotations),
                                        static_cast<double>(MovesMod - MinMoves)};

    // A time as sent: to the nearest tenth of a second, ties to even, whatever the
    // rounding mode around it.
    static float RoundedTime(float timeElapsed) {
        const int previous = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const double tenths = std::nearbyint(static_cast<double>(timeElapsed) * 10.0);
        std::fesetround(previous);
        return static_cast<float>(tenths / 10.0);
    }

    static constexpr double TimeScore(float time) { return static_cast<double>(TimeMod - time); }
    static constexpr double MovesScore(int moves) { return static_cast<double>(MovesMod - moves); }

    // The games of every level, by level index.
    static constexpr std::array<LevelGames, Levels::Size> Games = [] {
        std::array<LevelGames, Levels::Size> games{};
        for (std::size_t i = 0; i < Levels::Size; ++i) games[i] = Levels::All[i].Games;
        return games;
    }();
};
