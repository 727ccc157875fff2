// The level table against what installed games and the leaderboard already hold: every
// stored key, game name and shown text derived from a row, written out in full, so a slip
// in the table (a row moved, a name retyped) fails here before it reaches a player.
#include <gtest/gtest.h>

#include <string>

#include "core/LeaderboardContract.h"
#include "core/Levels.h"
#include "server/SphereGames.h"
#include "stats/LeaderboardClient.h"
#include "ui/GamePrefs.h"

namespace {

// Rows are filled by position and almost every field is a plain C string, so the compiler won't
// notice two swapped values. A new field has to go into the same place in all three rows. Row i is
// compared with Levels::At(i), so the rows also have to stay in level order.
struct Pinned {
    LevelType type;
    const char* tutorialKey;  // empty: the level has no tutorial
    const char* regularKey;
    const char* regularPlusKey;
    const char* solvesKey;
    const char* glowKey;
    // Numbered by the value of the level's type, not by its row: row 0 expects SavedSphere1 where
    // its other numbered keys end in 0.
    const char* savedKey;
    const char* newPlayerKey;
    // The third row has no number here. Index 2 maps to plain BestTime and BestMoves, while 0 and
    // 1 carry their index, so these two keys can't be formed by simply appending the index.
    const char* bestTimeKey;
    const char* bestMovesKey;
    // The third row's game names are spelt Zorveks, without the apostrophe its shown texts have.
    // Both spellings are compared exactly, so making them alike breaks one side.
    const char* players;
    const char* time;
    const char* moves;
    // Announces the level of the next row: row 0 says the four-colour sphere is open. The last row
    // has nothing after it and stays empty.
    const char* unlockText;
    const char* menuName;
    const char* label;
    const char* title;
};

const Pinned pinned[] = {
    {LevelType::TwoColors, "Tutorial0", "Regular0", "Regular+0", "RegularSolves0", "Glow0", "SavedSphere1",
     "NewPlayerSent0", "BestTime0", "BestMoves0", "Two Color Players", "Two Color Sphere", "Two Color Sphere Moves",
     "The four-colour sphere is open!", "Two colours", "2 Color", "Two Color Sphere"},
    {LevelType::FourColors, "Tutorial1", "Regular1", "Regular+1", "RegularSolves1", "Glow1", "SavedSphere2",
     "NewPlayerSent1", "BestTime1", "BestMoves1", "Four Color Players", "Four Color Sphere", "Four Color Sphere Moves",
     "Zorvek's Sphere is open!", "Four colours", "4 Color", "Four Color Sphere"},
    {LevelType::EightColors, "", "Regular2", "Regular+2", "RegularSolves2", "Glow2", "SavedSphere3", "NewPlayerSent2",
     "BestTime", "BestMoves", "Zorveks Sphere Players", "Zorveks Sphere", "Zorveks Sphere Moves", "", "Zorvek's Sphere",
     "Zorvek's", "Zorvek's Sphere"},
};

} // namespace

TEST(LevelTable, EachShippedLevelKeepsItsStoredKeysGameNamesAndTexts) {
    // An assertion, because the loop below indexes the first three rows. More levels may follow
    // them, and this test doesn't look at those.
    ASSERT_GE(Levels::Count, 3);
    for (int i = 0; i < 3; ++i) {
        const Pinned& p = pinned[i];
        const Level& level = Levels::At(i);
        SCOPED_TRACE(level.Title);
        EXPECT_EQ(level.Type, p.type);
        // Index has to be the inverse of At: row to type and back gives the same row.
        EXPECT_EQ(Levels::Index(level.Type), i);
        // The first character decides: 'T' in Tutorial0 means a tutorial is expected, the
        // terminator of an empty string means none.
        EXPECT_EQ(level.HasTutorial, *p.tutorialKey != '\0');
        if (level.HasTutorial) {
            EXPECT_EQ(GamePrefs::TutorialKey(i), p.tutorialKey);
        }
        EXPECT_EQ(GamePrefs::RegularKey(i), p.regularKey);
        EXPECT_EQ(GamePrefs::RegularPlusKey(i), p.regularPlusKey);
        EXPECT_EQ(GamePrefs::RegularSolvesKey(i), p.solvesKey);
        EXPECT_EQ(GamePrefs::GlowKey(i), p.glowKey);
        EXPECT_EQ(GamePrefs::SavedSphereKey(static_cast<int>(level.Type)), p.savedKey);
        EXPECT_EQ(GamePrefs::NewPlayerSentKey(i), p.newPlayerKey);
        EXPECT_EQ(GamePrefs::BestTimeKey(i), p.bestTimeKey);
        EXPECT_EQ(GamePrefs::BestMovesKey(i), p.bestMovesKey);
        // C strings are compared by content here, since EXPECT_EQ on two pointers would compare
        // addresses.
        EXPECT_STREQ(level.UnlockText, p.unlockText);
        EXPECT_STREQ(level.MenuName, p.menuName);
        EXPECT_STREQ(level.Label, p.label);
        EXPECT_STREQ(level.Title, p.title);

        // The client sends to, and the service sets up, the very same games.
        const auto at = static_cast<std::size_t>(i);
        for (const char* name : {leaderboard::SphereGames::All[at].Players, LeaderboardContract::Games[at].Players})
            EXPECT_STREQ(name, p.players);
        for (const char* name : {leaderboard::SphereGames::All[at].Time, LeaderboardContract::Games[at].Time})
            EXPECT_STREQ(name, p.time);
        for (const char* name : {leaderboard::SphereGames::All[at].Moves, LeaderboardContract::Games[at].Moves})
            EXPECT_STREQ(name, p.moves);
        // A freshly built client must already hold the names, as nothing is called on it before
        // they are read.
        LeaderboardClient client;
        EXPECT_EQ(client.PlayersGameName[at], p.players);
        EXPECT_EQ(client.TimeGameName[at], p.time);
        EXPECT_EQ(client.MovesGameName[at], p.moves);
    }
}

TEST(LevelTable, ScoreEncodingsAndBoundsAreTheOnesBothSidesAlwaysUsed) {
    EXPECT_STREQ(LeaderboardContract::BottomPlayerName, "bottomplayer");
    // Time is subtracted from 600000, so a shorter time gives a higher score: 65.5 s becomes
    // 599934.5. The subtraction is done in float and only then widened.
    EXPECT_EQ(LeaderboardContract::TimeScore(65.5f), static_cast<double>(600000.0f - 65.5f));
    // Fewer moves score higher in the same way: 52 moves become 9948.
    EXPECT_EQ(LeaderboardContract::MovesScore(52), 10000.0 - 52.0);
    EXPECT_EQ(LeaderboardClient::TimeScore(65.5f), LeaderboardContract::TimeScore(65.5f));
    // The longest time gives the lowest score: 599940 s, where the play clock stops, becomes 60.
    EXPECT_EQ(leaderboard::SphereGames::TimeBounds.Min, static_cast<double>(600000.0f - 599940.0f));
    // The float subtraction matters here. Floats of this size lie 1/16 apart, so the result is
    // 599989.5625, while the same sum in double would give about 599989.5677 and fail the exact
    // comparison.
    EXPECT_EQ(leaderboard::SphereGames::TimeBounds.Max, static_cast<double>(600000.0f - 10.4323f));
    // A score of 1 stands for 9999 moves, the cap of the move counter, and 9980 below stands for
    // 20 moves.
    EXPECT_EQ(leaderboard::SphereGames::MovesBounds.Min, 1.0);
    EXPECT_EQ(leaderboard::SphereGames::MovesBounds.Max, 9980.0);
    // With equal bounds, 1 is the only score that fits the players game.
    EXPECT_EQ(leaderboard::SphereGames::PlayersBounds.Min, 1.0);
    EXPECT_EQ(leaderboard::SphereGames::PlayersBounds.Max, 1.0);
}

TEST(LevelTable, TheTutorialsComeFirstAndEveryOtherLevelReadsAsTaught) {
    for (int i = 0; i < Levels::Count; ++i) {
        SCOPED_TRACE(i);
        // Levels with a tutorial have to fill rows 0 to TutorialCount - 1 without a gap, so a new
        // level without one belongs after them.
        EXPECT_EQ(Levels::HasTutorial(i), i < Levels::TutorialCount);
        if (!Levels::HasTutorial(i)) {
            EXPECT_EQ(GamePrefs::Tutorial(i), 1);
            EXPECT_FALSE(GamePrefs::TutorialPending(i));
        }
    }
    // One step past either end gives None instead of reading outside the table. Count itself is
    // already outside.
    EXPECT_EQ(Levels::TypeAt(-1), LevelType::None);
    EXPECT_EQ(Levels::TypeAt(Levels::Count), LevelType::None);
    EXPECT_FALSE(Levels::Contains(Levels::Count));
}
