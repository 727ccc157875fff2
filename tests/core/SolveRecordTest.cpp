// The solve record and the scramble from a seed: what the leaderboard's replay stands on.
#include <gtest/gtest.h>

#include "content/StandaloneSphere.h"
#include "core/SolveCheck.h"
#include "core/SolveRecord.h"
#include "core/Sphere.h"

namespace {

TEST(SolveRecordTest, ItsTextReadsBackTheSameRecord) {
    SolveRecord r;
    r.Ticket = "1.2.00000000000000ff.1900000000.ab";
    r.Moves = {{3, 1, 1.25f, false}, {3, -1, 2.5f, true}, {7, 2, 3.0f, false}, {1, 0, 4.125f, false}};
    SolveRecord back;
    ASSERT_TRUE(SolveRecord::FromJson(r.ToJson(), back));
    EXPECT_EQ(back.Ticket, r.Ticket);
    EXPECT_EQ(back.Moves, r.Moves);
    EXPECT_FALSE(back.LocalOnly);
}

TEST(SolveRecordTest, TextThatIsNoRecordIsRefused) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "moves"},
        {"no moves", R"({"ticket":"t"})"},
        {"a move of three fields", R"({"moves":[[1,1,0.5]]})"},
        {"three quarter turns", R"({"moves":[[1,3,0.5,0]]})"},
        {"a negative time", R"({"moves":[[1,1,-0.5,0]]})"},
        {"an undo flag of 2", R"({"moves":[[1,1,0.5,2]]})"},
        {"a ticket that is a number", R"({"ticket":5,"moves":[]})"},
        {"a ticket too long", "{\"ticket\":\"" + std::string(SolveRecord::MaxTicketBytes + 1, 'a') + "\",\"moves\":[]}"},
        {"longer than any solve", "{\"moves\":[" + std::string(SolveRecord::MaxTextBytes, ' ') + "]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SolveRecord out;
        std::string why;
        EXPECT_FALSE(SolveRecord::FromJson(c.text, out, &why));
        EXPECT_FALSE(why.empty());
    }
}

// The same seed scrambles two spheres of a level alike, turn for turn and piece for piece,
// whatever either did before: the service rebuilds the game's start from the seed alone.
TEST(SolveRecordTest, ASeedGivesTheSameScrambleOnAnySphereOfTheLevel) {
    for (LevelType kind : {LevelType::TwoColors, LevelType::FourColors, LevelType::EightColors}) {
        SCOPED_TRACE(static_cast<int>(kind));
        content::StandaloneSphere a(kind), b(kind);
        // b has scrambled before, by chance: its turn history must not matter.
        b.sphere().RotateRandomGroup();
        b.sphere().FinishScramble();
        for (content::StandaloneSphere* s : {&a, &b}) {
            s->sphere().Reset();
            s->sphere().UseScrambleSeed(0x1234abcd, SolveCheck::ScrambleTurns);
            // a's start animation asks for fewer turns than the seed's; the rest land at once.
            if (s == &a)
                for (int i = 0; i < 5; ++i) s->sphere().RotateRandomGroup();
            s->sphere().FinishScramble();
        }
        EXPECT_GE(a.sphere().ScrambleLog.size(), static_cast<std::size_t>(SolveCheck::ScrambleTurns));
        EXPECT_EQ(a.sphere().ScrambleLog, b.sphere().ScrambleLog);
        EXPECT_EQ(a.sphere().Save().ToJson(), b.sphere().Save().ToJson());
        EXPECT_FALSE(a.sphere().SidesWhole());
    }
}

} // namespace
