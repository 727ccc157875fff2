// The rings a held piece can turn, lit on the real game (headless): all of them while the
// finger rests, only the chosen one once the drag has picked it, none on a fixed piece,
// and under a tutorial step only the ring the step asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/RingGuide.h"
#include "core/Sphere.h"
#include "core/SphereSegmentGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

struct HoldCase {
    const char* name;
    LevelType level;
    bool tutorial;  // the sphere's tutorial is due
    int x, y;       // the finger at 720 x 1280, from the lower left
    size_t litWhileResting;
};

class RingGuideHold : public ::testing::TestWithParam<HoldCase> {
protected:
    ScopedPreferences prefs;
};

TEST_P(RingGuideHold, LightsWhatTheHeldPieceCanTurn) {
    const HoldCase& c = GetParam();
    GamePrefs::SetTutorial(0, !c.tutorial);
    GamePrefs::SetTutorial(1, !c.tutorial);
    GamePrefs::SetLastAssembledType(3);
    content::GameSceneOptions o;
    o.startLevel = c.level;
    o.scrambleTurns = 0;
    GameHarness h(o);
    h.Frames(2);
    ASSERT_TRUE(h.UntilPlayable());
    ASSERT_TRUE(h.Run("wait 1 seconds\n"));
    Sphere* sphere = h.game.switcher->CurrentSphere;
    ASSERT_NE(sphere, nullptr);
    auto* guide = sphere->gameObject().GetComponent<content::RingGuide>();
    ASSERT_NE(guide, nullptr);
    auto litVeils = [&] {
        size_t n = 0;
        for (const auto& v : guide->veils) n += v.object->activeSelf();
        return n;
    };
    EXPECT_TRUE(guide->lit().empty());
    EXPECT_EQ(litVeils(), 0u);

    const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
    ASSERT_TRUE(h.Run("down " + at + "\nwait 5 frames\n"));
    EXPECT_EQ(guide->lit().size(), c.litWhileResting) << "before the finger moves";
    for (const SphereSegmentGroup* g : guide->lit())
        EXPECT_TRUE(std::find(g->Segments.begin(), g->Segments.end(), sphere->selectedSegment) != g->Segments.end());
    if (c.litWhileResting > 0) {
        size_t inRings = 0;
        for (const auto& v : guide->veils) {
            bool member = false;
            for (const SphereSegmentGroup* g : guide->lit())
                member = member || std::find(g->Segments.begin(), g->Segments.end(), v.segment) != g->Segments.end();
            inRings += member;
            EXPECT_EQ(v.object->activeSelf(), member) << "a veil is lit exactly on the lit rings' pieces";
        }
        EXPECT_GT(inRings, 1u) << "the whole path, not the held piece alone";
    } else {
        EXPECT_EQ(litVeils(), 0u);
    }

    // The drag picks a ring: only that one stays lit, then nothing once the finger lifts.
    ASSERT_TRUE(h.Run("move " + std::to_string(c.x) + " " + std::to_string(c.y + 60) + "\nmove " + std::to_string(c.x) +
                      " " + std::to_string(c.y + 120) + "\nwait 2 frames\n"));
    if (sphere->selectedGroup) {
        ASSERT_EQ(guide->lit().size(), 1u);
        EXPECT_EQ(guide->lit().front(), sphere->selectedGroup);
    } else {
        EXPECT_TRUE(guide->lit().empty());
    }
    ASSERT_TRUE(h.Run("up " + std::to_string(c.x) + " " + std::to_string(c.y + 120) + "\nwait 1 seconds\n"));
    EXPECT_TRUE(guide->lit().empty());
    EXPECT_EQ(litVeils(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Spheres, RingGuideHold,
    ::testing::Values(
        // A corner of the eight-colour sphere lies in three rings; its face centre is fixed.
        HoldCase{"EightCorner", LevelType::EightColors, false, 230, 780, 3},
        HoldCase{"EightFaceCentre", LevelType::EightColors, false, 360, 640, 0},
        // The two-colour sphere's front lower right piece: the right half and the front half.
        HoldCase{"TwoFree", LevelType::TwoColors, false, 500, 560, 2},
        // Its tutorial's first step turns the right half only.
        HoldCase{"TwoTutorialStep", LevelType::TwoColors, true, 500, 560, 1},
        // The four-colour sphere's fixed corner, at the lower left of the front.
        HoldCase{"FourFixedCorner", LevelType::FourColors, false, 230, 510, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
