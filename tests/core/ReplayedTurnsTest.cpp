// A replayed move (ApplyTurn, ApplyUndo, a silent sphere's scramble) hands its pieces over
// by the ring table; the game's own snap and undo match the pieces' centres. On every
// sphere, seeded runs of turns and undos must leave both in the same arrangement, however
// the undo is made and wherever the table has to read the places again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "content/StandaloneSphere.h"
#include "core/Levels.h"
#include "core/SolveCheck.h"
#include "core/Sphere.h"
#include "tests/core/CoreChecks.h"

namespace {

// The game's path: a snap's snapshots, the landing angle, the hand-over by centres; undo as
// the end of the undo motion makes it.
void gameTurn(Sphere& s, SphereSegmentGroup* g, int32_t quarterTurns) {
    s.states.clear();
    for (SphereSegment* seg : g->Segments) s.states.push_back(s.Snapshot(seg));
    const float from = g->Angle();
    g->SetAngle(from + static_cast<float>(90 * quarterTurns));
    s.revertStates.push_back(Sphere::RevertState{g, from, s.states});
    s.UpdateSegmentGroups(g);
    s.states.clear();
}

void gameUndo(Sphere& s) {
    Sphere::RevertState& r = s.revertStates.back();
    r.RevertGroup->SetAngle(r.RevertAngle);
    s.RevertSegmentGroups(r.RevertGroup);
    s.revertStates.pop_back();
}

// The player's undo of a replayed move: Revert, then what the undo motion does as it lands.
void playerUndo(Sphere& s) {
    s.Revert();
    ASSERT_TRUE(s.reverting);
    Sphere::RevertState& r = s.revertStates.back();
    r.RevertGroup->SetAngle(r.RevertAngle);
    s.RevertSegmentGroups(r.RevertGroup);
    s.revertStates.pop_back();
    s.reverting = false;
}

::testing::AssertionResult sameSphere(const Sphere& game, const Sphere& replay) {
    auto same = SameArrangement(game.Save(), replay.Save());
    if (!same) return same;
    for (std::size_t i = 0; i < game.SegmentGroups.size(); ++i)
        if (game.SegmentGroups[i]->Segments.size() != replay.SegmentGroups[i]->Segments.size())
            return ::testing::AssertionFailure() << "group " << game.SegmentGroups[i]->ID << " has another number of members";
    if (game.SidesWhole() != replay.SidesWhole()) return ::testing::AssertionFailure() << "the solved test differs";
    return ::testing::AssertionSuccess();
}

class ReplayedTurns : public ::testing::TestWithParam<LevelType> {};

} // namespace

TEST_P(ReplayedTurns, LeaveTheArrangementTheGamesOwnTurnsLeave) {
    for (const uint32_t seed : {11u, 2027u, 90210u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        content::StandaloneSphere gameOwn(GetParam()), replayOwn(GetParam());
        Sphere& game = gameOwn.sphere();
        Sphere& replay = replayOwn.sphere();
        replay.Silent = true;

        // The service rebuilds the start arrangement the game's own scramble made.
        for (Sphere* s : {&game, &replay}) {
            s->Reset();
            s->UseScrambleSeed(seed, SolveCheck::ScrambleTurns);
            s->FinishScramble();
        }
        ASSERT_EQ(game.ScrambleLog, replay.ScrambleLog);
        ASSERT_TRUE(sameSphere(game, replay));

        std::mt19937 rng(seed);
        const int rings = static_cast<int>(game.SegmentGroups.size());
        for (int step = 0; step < 400; ++step) {
            const int pick = static_cast<int>(rng() % 16);
            if (pick < 4 && !game.revertStates.empty()) {
                gameUndo(game);
                if (pick < 2) ASSERT_TRUE(replay.ApplyUndo());
                else playerUndo(replay);
            } else if (pick == 4) {
                // A saved game taken up again: the table reads the places from the pieces.
                ASSERT_TRUE(replay.Load(game.Save()));
                game.revertStates.clear();
            } else {
                const auto ring = static_cast<std::size_t>(rng() % static_cast<uint32_t>(rings));
                const int32_t turns[] = {1, -1, 2, 0};
                const int32_t q = turns[rng() % 4];
                gameTurn(game, game.SegmentGroups[ring].get(), q);
                ASSERT_TRUE(replay.ApplyTurn(replay.SegmentGroups[ring]->ID, q));
            }
            ASSERT_TRUE(sameSphere(game, replay)) << "after step " << step;
        }

        // Both ways back to the start arrangement: everything still on the undo stacks.
        while (!game.revertStates.empty()) {
            gameUndo(game);
            ASSERT_TRUE(replay.ApplyUndo());
        }
        EXPECT_TRUE(sameSphere(game, replay));
        EXPECT_FALSE(replay.ApplyUndo());
    }
}

// A move replayed while a finger holds another ring a whole quarter on (its pieces on
// places, but not yet handed over) must not be taken for an arrangement the table could
// read: it is handed over by centres, as the game would. Once the ring is back, the table
// reads the places again and carries on.
TEST(ReplayedTurnsHeld, AMoveWhileARingIsHeldGoesByTheCentres) {
    int spheres = 0;  // those with two rings that share no piece
    for (int level = 0; level < Levels::Count; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        content::StandaloneSphere gameOwn(Levels::TypeAt(level)), replayOwn(Levels::TypeAt(level));
        Sphere& game = gameOwn.sphere();
        Sphere& replay = replayOwn.sphere();
        replay.Silent = true;
        for (Sphere* s : {&game, &replay}) s->Reset();
        // The ring held is one the turned ring shares no piece with, as under a finger.
        const auto& turned = game.SegmentGroups[0]->Segments;
        std::size_t held = 1;
        while (held < game.SegmentGroups.size() &&
               std::any_of(turned.begin(), turned.end(), [&](SphereSegment* p) { return game.SegmentGroups[held]->Contains(p); }))
            ++held;
        if (held == game.SegmentGroups.size()) continue;
        ++spheres;
        // A snap of the game's own first: the table has to read the places before it next turns.
        for (Sphere* s : {&game, &replay}) gameTurn(*s, s->SegmentGroups[held].get(), 1);
        for (Sphere* s : {&game, &replay}) s->SegmentGroups[held]->SetAngle(s->SegmentGroups[held]->Angle() + 90.0f);
        replay.selectedGroup = replay.SegmentGroups[held].get();
        gameTurn(game, game.SegmentGroups[0].get(), -1);
        ASSERT_TRUE(replay.ApplyTurn(replay.SegmentGroups[0]->ID, -1));
        replay.selectedGroup = nullptr;
        for (Sphere* s : {&game, &replay}) s->SegmentGroups[held]->SetAngle(s->SegmentGroups[held]->Angle() - 90.0f);
        ASSERT_TRUE(sameSphere(game, replay));
        for (int32_t q : {1, 2, -1}) {
            for (std::size_t ring : {held, std::size_t{0}}) {
                gameTurn(game, game.SegmentGroups[ring].get(), q);
                ASSERT_TRUE(replay.ApplyTurn(replay.SegmentGroups[ring]->ID, q));
                ASSERT_TRUE(sameSphere(game, replay)) << "ring " << ring << ", " << q << " quarter turns";
            }
        }
    }
    EXPECT_GT(spheres, 0);
}

INSTANTIATE_TEST_SUITE_P(EverySphere, ReplayedTurns, ::testing::ValuesIn([] {
                             std::vector<LevelType> all;
                             for (int i = 0; i < Levels::Count; ++i) all.push_back(Levels::TypeAt(i));
                             return all;
                         }()),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });
