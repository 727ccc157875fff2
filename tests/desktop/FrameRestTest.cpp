// Between frames the window's loop keeps the pacing only while something moves; otherwise
// it rests until an event or the game's next own step, so a game left standing costs next
// to nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/desktop/FrameRest.h"
#include "platform/engine/scene/FrameRequest.h"
#include "tests/support/GameHarness.h"
#include "ui/UIMenuSphere.h"
#include "ui/GamePrefs.h"

using desktop::FrameRest;
using engine::FrameRequest;

namespace {

constexpr double Period = 1.0 / 200.0;

const char* kindName(FrameRest::Kind k) {
    return k == FrameRest::Kind::Pace ? "pace" : k == FrameRest::Kind::UntilEvent ? "until an event" : "until a time";
}

TEST(FrameRest, FollowsWhatTheGameAsks) {
    struct Case {
        const char* what;
        FrameRequest wanted;
        bool drew;
        int still;
        FrameRest::Kind kind;
        double until;
    };
    constexpr int Still = FrameRest::StillFrames;
    const Case cases[] = {
        {"something moves", FrameRequest::Now(), false, 1, FrameRest::Kind::Pace, 0.0},
        {"every frame asked for, nothing shown changing for a while", FrameRequest::Now(), false, Still,
         FrameRest::Kind::UntilTime, 10.0 + FrameRest::StillPeriod},
        {"every frame asked for, the picture changing", FrameRequest::Now(), true, 0, FrameRest::Kind::Pace, 0.0},
        {"nothing wanted", FrameRequest::None(), false, 1, FrameRest::Kind::UntilEvent, 0.0},
        {"a step later on", FrameRequest::At(10.5, engine::TimeBase::Real), false, 1, FrameRest::Kind::UntilTime, 10.5},
        // Asked for sooner than the pacing allows: the pacing still holds.
        {"a step sooner than a frame", FrameRequest::At(10.001, engine::TimeBase::Real), false, 1,
         FrameRest::Kind::UntilTime, 10.0 + Period},
        {"the frame drew", FrameRequest::None(), true, 0, FrameRest::Kind::Pace, 0.0},
        {"the frame drew, a step later on", FrameRequest::At(10.5, engine::TimeBase::Real), true, 0,
         FrameRest::Kind::Pace, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameRest r = FrameRest::After(c.wanted, c.drew, c.still, 10.0, Period);
        EXPECT_EQ(std::string(kindName(r.kind)), kindName(c.kind));
        if (c.kind == FrameRest::Kind::UntilTime) {
            EXPECT_DOUBLE_EQ(r.until, c.until);
        }
    }
}

// The menu after every level is won, music on, a newly won level glowing: the loop rests
// between the glow's own steps (twelve a second) instead of running 200 frames a second.
// The chosen sphere turning behind the menu steps with the glows, adding no wake-ups; held
// still, with no glow, the loop waits for an event.
TEST(FrameRest, TheMenuAfterEveryWinRestsBetweenItsGlowSteps) {
    struct Case {
        const char* what;
        bool glowing, sphereTurns;
        const char* kind;     // of every rest, when set
        // Seconds, after the first. A rest longer than a third of a second is woken once more
        // on the way: a stall counts as at most that much of the game's clock.
        double shortestRest;
    };
    for (const Case c : {Case{"no glow, the sphere held still", false, false, "until an event", 0.0},
                         Case{"a level glowing", true, true, nullptr, 1.0 / 13.0},
                         Case{"no glow, the sphere turning", false, true, "until a time", 1.0 / 13.0}}) {
        SCOPED_TRACE(c.what);
        testing_support::ScopedPreferences prefs;
        for (int i = 0; i < 3; ++i) {
            if (i < 2) GamePrefs::SetTutorial(i, true);
            GamePrefs::SetRegular(i, true);
        }
        GamePrefs::SetLastAssembledType(3);
        GamePrefs::SetLevelsCompleted(3);
        GamePrefs::SetGlow(2, c.glowing);
        testing_support::GameHarness h;
        h.game.menuSphere->Turning = c.sphereTurns;
        h.Seconds(3.0f);
        double frameStart = h.backend.Now() - 1.0 / 60.0;
        int paced = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const FrameRest r = FrameRest::After(h.eng->FrameWanted(), false, 1, frameStart, Period);
            if (r.kind == FrameRest::Kind::Pace) ++paced;
            if (r.kind == FrameRest::Kind::UntilTime && frame > 0) {
                EXPECT_GE(r.until - frameStart, std::max(1.0 / 13.0, c.shortestRest)) << "frame " << frame;
            }
            if (c.kind) {
                EXPECT_EQ(std::string(kindName(r.kind)), c.kind) << "frame " << frame;
            }
            const double next = r.kind == FrameRest::Kind::UntilTime ? r.until : frameStart + 1.0 / 60.0;
            h.backend.AdvanceClock(std::max(0.0, next - h.backend.Now()));
            frameStart = h.backend.Now();
            h.eng->Frame();
            h.backend.Step();
        }
        EXPECT_EQ(paced, 0);
    }
}

} // namespace
