#pragma once
// The game's levels, easiest first, in one table: everything that differs from one level
// to the next and is not the sphere's own design is a row here, so a new level is a new
// row. The level index is the row's place (0 two-colour, 1 four-colour, 2 eight-colour);
// the level type is the index + 1, with 0 meaning no level (in the menu). Stored keys,
// usage events and the leaderboard's game names are made from these rows and installed
// games already hold them, so no text or order here may change.
#include <array>
#include <cstddef>

enum class LevelType {
    None = 0,
    TwoColors = 1,
    FourColors = 2,
    EightColors = 3,
#ifdef ZS_FOURTH_LEVEL
    FourthTrial = 4,
#endif
};

// The leaderboard games of one level: who tried it, their best times, their fewest moves.
struct LevelGames {
    const char* Players;
    const char* Time;
    const char* Moves;
};

struct Level {
    LevelType Type;
    const char* MenuName;      // the menu entry: "Two colours"
    const char* MenuCaption;   // under it: "Level 1"
    const char* Label;         // statistics buttons and the share text: "2 Color"
    const char* Title;         // the statistics screen's title: "Two Color Sphere"
    const char* TriedName;     // "Tried to solve {TriedName} Sphere"
    bool HasTutorial;          // the tutorial runs until its first solve
    const char* UnlockText;    // a first win here opens the next level and says so; empty for the last
    LevelGames Games;
};

struct Levels {
#ifdef ZS_FOURTH_LEVEL
    static constexpr std::size_t Rows = 4;
#else
    static constexpr std::size_t Rows = 3;
#endif
    static constexpr std::array<Level, Rows> All{{
        {LevelType::TwoColors, "Two colours", "Level 1", "2 Color", "Two Color Sphere", "Two Color", true,
         "The four-colour sphere is open!",
         {"Two Color Players", "Two Color Sphere", "Two Color Sphere Moves"}},
        {LevelType::FourColors, "Four colours", "Level 2", "4 Color", "Four Color Sphere", "Four Color", true,
         "Zorvek's Sphere is open!",
         {"Four Color Players", "Four Color Sphere", "Four Color Sphere Moves"}},
        {LevelType::EightColors, "Zorvek's Sphere", "Level 3: eight colours", "Zorvek's", "Zorvek's Sphere",
         "the Zorvek's", false, "",
         {"Zorveks Sphere Players", "Zorveks Sphere", "Zorveks Sphere Moves"}},
#ifdef ZS_FOURTH_LEVEL
        // A trial level that only the ZS_FOURTH_LEVEL build has: it shows that a level is a row.
        {LevelType::FourthTrial, "One ring", "Level 4: trial", "Trial", "Trial Sphere", "the Trial", false, "",
         {"Trial Sphere Players", "Trial Sphere", "Trial Sphere Moves"}},
#endif
    }};

    static constexpr int Count = static_cast<int>(All.size());
    static constexpr std::size_t Size = All.size();
    static constexpr int Last = Count - 1;

    static constexpr bool Contains(int index) { return index >= 0 && index < Count; }
    static constexpr bool ContainsType(int type) { return type >= 1 && type <= Count; }
    static constexpr int Index(LevelType type) { return static_cast<int>(type) - 1; }
    static constexpr LevelType TypeAt(int index) { return Contains(index) ? All[static_cast<std::size_t>(index)].Type : LevelType::None; }
    // The row of an index known to be in range.
    static constexpr const Level& At(int index) { return All[static_cast<std::size_t>(index)]; }
    static constexpr bool HasTutorial(int index) { return Contains(index) && At(index).HasTutorial; }
    // The pro-mode switches open once the hardest level has been solved.
    static constexpr LevelType ProModeUnlockType = All.back().Type;

    // Tutorials come first in the table: the tutorial keys count 0..TutorialCount-1.
    static constexpr int TutorialCount = [] {
        int n = 0;
        while (n < Count && All[static_cast<std::size_t>(n)].HasTutorial) ++n;
        return n;
    }();
};

static_assert([] {
    for (int i = 0; i < Levels::Count; ++i)
        if (Levels::Index(Levels::At(i).Type) != i) return false;
    for (int i = Levels::TutorialCount; i < Levels::Count; ++i)
        if (Levels::At(i).HasTutorial) return false;
    return true;
}(), "Each level's type is its index + 1, and the levels with a tutorial come first");
