/*
 * Checks how an animator turns triggers into timelines and fires their events as time passes. The
 * fixture builds one animator with a zero-length and a one-second timeline, whose events append
 * their names to a shared log. The tests set triggers or play a timeline by name, run frames of
 * 0.05 s, and compare the log. A trigger is taken in the next frame, which leaves the timeline at
 * time 0, so time first advances in the frame after that.
 */
#include "platform/engine/tween/Animator.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using Log = std::vector<std::string>;

class AnimatorTest : public EngineTest {
protected:
    AnimatorTest() : EngineTest(0.05) {
        scene().BeginLoad();
        obj = scene().CreateObject("GameAnimator");
        anim = obj->AddComponent<engine::Animator>();
        auto ev = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        anim->AddTimeline("Rest", 0.0f).AddEvent(0.0f, "rest", ev("rest"));
        // The events are added out of time order on purpose: they must fire by time, and the two
        // at 0.5 in the order they were added.
        anim->AddTimeline("Start", 1.0f)
            .AddEvent(0.5f, "half", ev("half"))
            .AddEvent(0.0f, "begin", ev("begin"))
            .AddEvent(1.0f, "end", ev("end"))
            .AddEvent(0.5f, "half again", ev("half again"))
            .AddEvent(0.12f, "early", ev("early"))
            .AddTrack([this](float t) { lastPose = t; });
        anim->MapTrigger("Reset", "Rest");
        anim->MapTrigger("Disassemble", "Start");
        scene().EndLoad();
        eng.Frame();
    }
    engine::GameObject* obj;
    engine::Animator* anim;
    Log log;
    // Below any time on the timeline, so a track that never ran can be told from one at its start.
    float lastPose = -1.0f;
};

TEST_F(AnimatorTest, EventsFireOnceEachInOrder) {
    anim->SetTrigger("Disassemble");
    eng.Frame();
    EXPECT_EQ(log, (Log{"begin"})) << "time-0 events fire in the step that takes the trigger";
    // Two seconds, twice the timeline's length, so an event that fired again would show up in the
    // log.
    Frames(40);
    EXPECT_EQ(log, (Log{"begin", "early", "half", "half again", "end"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(lastPose, 1.0f);
}

TEST_F(AnimatorTest, OneLongStepFiresEverythingItPasses) {
    anim->SetTrigger("Disassemble");
    eng.Frame();
    backend.AdvanceClock(0.25);  // with the frame, a 0.3 s step (within the stall cap)
    eng.Frame();
    EXPECT_EQ(log, (Log{"begin", "early"}));
    backend.SetFrameTime(0.3);  // from the frame after next
    // The first of these steps is still 0.05 s, taking the time from 0.3 to 0.35. The next goes to
    // 0.65 and passes both events at 0.5 at once; the last goes from 0.95 past the end.
    Frames(4);
    EXPECT_EQ(log, (Log{"begin", "early", "half", "half again", "end"}));
}

TEST_F(AnimatorTest, LastTriggerOfAStepWinsAndStopsThePlayingOne) {
    anim->SetTrigger("Disassemble");
    Frames(12);  // past "half"
    log.clear();
    anim->SetTrigger("Reset");
    anim->SetTrigger("Disassemble");
    eng.Frame();
    // Both triggers are taken in one step: the first timeline starts and fires its time-0 event
    // before the second replaces it. "end" is missing because the earlier run was cut off at about
    // 0.55 s.
    EXPECT_EQ(log, (Log{"rest", "begin"}));
    EXPECT_EQ(anim->currentTimeline(), "Start");
    EXPECT_FLOAT_EQ(anim->time(), 0.0f);
}

TEST_F(AnimatorTest, ResetTriggerAndUnknownTriggers) {
    anim->SetTrigger("Disassemble");
    anim->ResetTrigger("Disassemble");
    anim->SetTrigger("Nothing");
    Frames(3);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(anim->IsTriggerSet("Nothing")) << "a trigger that starts nothing stays set";
}

TEST_F(AnimatorTest, GameTimeTimelineStandsStillAtScaleZeroUnscaledGoesOn) {
    anim->SetTrigger("Disassemble");
    eng.Frame();
    engine::Time::setTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(log, (Log{"begin"}));
    // Changing the time base while the timeline plays lets it go on from where it stood; 30 frames
    // are 1.5 s of real time, enough to reach the end.
    anim->FindTimeline("Start")->updateMode = engine::TimeBase::Real;
    Frames(30);
    EXPECT_EQ(log.back(), "end");
    engine::Time::setTimeScale(1.0f);
}

TEST_F(AnimatorTest, InactiveAnimatorHoldsItsPlace) {
    anim->SetTrigger("Disassemble");
    eng.Frame();
    obj->SetActive(false);
    // 1.5 s would finish the timeline if it ran, so a log with "begin" alone shows that its time
    // stood still.
    Frames(30);
    EXPECT_EQ(log, (Log{"begin"}));
    obj->SetActive(true);
    Frames(30);
    EXPECT_EQ(log.back(), "end");
}

TEST_F(AnimatorTest, LoopingTimelineFiresEachLap) {
    int beats = 0, starts = 0;
    anim->AddTimeline("Pulse", 0.2f)
        .SetLoop(true)
        .AddEvent(0.0f, "start", [&] { ++starts; })
        .AddEvent(0.1f, "beat", [&] { ++beats; });
    anim->Play("Pulse");
    // A lap is four frames. Beats fall at 0.1, 0.3, 0.5, 0.7 and 0.9 s; the extra frame after 1.0
    // s keeps rounding from losing the last lap's start.
    Frames(21);  // 1.05 s: five laps and a bit
    EXPECT_EQ(beats, 5);
    EXPECT_EQ(starts, 6) << "the first at Play, then one per lap";
}

TEST_F(AnimatorTest, EventThatSwitchesTimelinesStopsTheRest) {
    // Both events are due at 0.1 s, so they fall in the same step; once the first has switched
    // timelines, the second must not fire.
    anim->AddTimeline("Jump", 1.0f).AddEvent(0.1f, "go", [&] { anim->Play("Rest"); }).AddEvent(0.1f, "after", [&] {
        log.push_back("after");
    });
    anim->Play("Jump");
    Frames(5);
    EXPECT_EQ(log, (Log{"rest"}));
}

} // namespace
} // namespace enginetest
