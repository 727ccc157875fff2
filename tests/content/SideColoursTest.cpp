// The two colour sets against each other, the seams and the background, by the contrast
// ratio of the web's accessibility guidelines; the table is printed for the notes.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "content/ColorContrast.h"
#include "content/GameScene.h"
#include "content/SideMarks.h"
#include "content/SpherePalette.h"

using namespace content;

namespace {

// Measures the tint of each side colour, in the standard and the high contrast set, against what
// surrounds it and against the other tints. Both tests walk the same two tables, the eight colours
// and the sets. The first requires a ratio of at least 3 everywhere; the second requires a
// different mark shape per colour and prints the pair ratios as figures.
const SideColor All[] = {SideColor::White, SideColor::Red,    SideColor::Yellow, SideColor::Blue,
                         SideColor::Purple, SideColor::Black, SideColor::Orange, SideColor::Green};
// Labels matched to All by index, so both lists must keep the same order; SideColor::Black is
// printed as "sky".
const char* Names[] = {"white", "red", "yellow", "blue", "purple", "sky", "orange", "green"};

struct Set {
    const char* name;
    bool highContrast;
    engine::Color seams, background;
};
// The flag picks the tints, so each row must hold the seams and background that go with it.
const Set Sets[] = {
    {"standard", false, PieceBaseColor, engine::Color::FromRgb(GameSceneValues::BackgroundRgb)},
    {"high contrast", true, HighContrastPieceBaseColor, HighContrastBackground},
};

TEST(SideColours, EverySideStandsOutFromSeamsBackgroundAndItsMark) {
    for (const Set& set : Sets) {
        SCOPED_TRACE(set.name);
        std::printf("figure: %s set, contrast against seams / background / its mark:", set.name);
        for (size_t i = 0; i < 8; ++i) {
            const engine::Color c = SideTint(All[i], set.highContrast);
            const float seams = ContrastRatio(c, set.seams), bg = ContrastRatio(c, set.background);
            const float mark = ContrastRatio(c, MarkColorOn(c));
            std::printf(" %s %.1f/%.1f/%.1f", Names[i], seams, bg, mark);
            // EXPECT rather than ASSERT, so a failing colour still leaves the rest of the table
            // printed.
            EXPECT_GE(seams, 3.0f) << Names[i];
            EXPECT_GE(bg, 3.0f) << Names[i] << ": the outline against the background";
            EXPECT_GE(mark, 3.0f) << Names[i];
        }
        std::printf("\n");
    }
}

TEST(SideColours, EveryPairIsThreeToOneApartOrToldApartByItsMarks) {
    std::set<MarkShape> shapes;
    for (SideColor c : All) shapes.insert(ShapeOf(c));
    // The set drops duplicates: two colours sharing a shape would leave 7.
    EXPECT_EQ(shapes.size(), 8u) << "one shape per colour";
    for (const Set& set : Sets) {
        int apart = 0, byMarks = 0;
        std::printf("figure: %s set, pairwise contrast:\n", set.name);
        for (size_t i = 0; i < 8; ++i) {
            std::printf("figure:   %-7s", Names[i]);
            for (size_t j = 0; j < 8; ++j) {
                const float r = ContrastRatio(SideTint(All[i], set.highContrast), SideTint(All[j], set.highContrast));
                std::printf(" %5.2f", r);
                // The whole grid is printed, but only cells right of the diagonal are counted, so
                // each pair counts once: 7 + 6 + ... + 1 = 28.
                if (j <= i) continue;
                if (r >= 3.0f) ++apart;
                else ++byMarks;
            }
            std::printf("\n");
        }
        std::printf("figure: %s set: %d of 28 pairs at least 3:1, %d told apart by the marks\n", set.name, apart, byMarks);
    }
}

} // namespace
