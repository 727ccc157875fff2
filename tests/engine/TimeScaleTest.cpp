// At a time scale of 0 everything on game time stands still and everything on real time
// goes on; at 1 again the game-time work resumes where it stood.
#include <functional>

#include "platform/engine/time/Routine.h"
#include "platform/engine/tween/Tweens.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::TimeBase;

// Counts fixed steps and, as a plain component, is also where the invokes and routines under test
// are started.
class Counter : public engine::Component {
public:
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

// The flag is written when the wait is over, so it must outlive the routine.
engine::Routine WaitGame(float s, bool* done) {
    co_await engine::WaitForSeconds{s};
    *done = true;
}
engine::Routine WaitReal(float s, bool* done) {
    co_await engine::WaitForSecondsRealtime{s};
    *done = true;
}

// One way of timing 0.1 s and the clock it should follow. realTime is also the expected state of
// the flag after the paused stretch.
struct TimedCase {
    const char* what;
    bool realTime;
    std::function<void(Counter&, bool*)> start;  // makes something that sets the flag after 0.1 s
};

class TimeScaleTest : public EngineTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimeScaleTest, GameTimeStandsStillAtScaleZeroAndRealTimeGoesOn) {
    const TimedCase& c = GetParam();
    auto* comp = scene().CreateObject("Timer")->AddComponent<Counter>();
    eng.Frame();
    engine::Time::setTimeScale(0.0f);
    bool done = false;
    // Started with the scale already at 0, so a game-time timer has gained nothing before the
    // pause.
    c.start(*comp, &done);
    Frames(25);  // half a second of real time
    // Real-time rows are done by now, 0.5 s against 0.1 s; game-time rows must still be waiting.
    EXPECT_EQ(done, c.realTime) << c.what;

    engine::Time::setTimeScale(1.0f);
    Frames(10);  // 0.2 s of game time: due now
    EXPECT_TRUE(done) << c.what;
}

// Rows come in pairs, the same mechanism on game time and then on real time, so that each shows
// both sides of the pause.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimeScaleTest,
    ::testing::Values(
        TimedCase{"Invoke on game time", false,
                  [](Counter& c, bool* d) { c.Invoke("g", [d] { *d = true; }, 0.1f, TimeBase::Game); }},
        TimedCase{"Invoke on real time", true,
                  [](Counter& c, bool* d) { c.Invoke("r", [d] { *d = true; }, 0.1f, TimeBase::Real); }},
        TimedCase{"WaitForSeconds", false, [](Counter& c, bool* d) { c.StartCoroutine(WaitGame(0.1f, d)); }},
        TimedCase{"WaitForSecondsRealtime", true, [](Counter& c, bool* d) { c.StartCoroutine(WaitReal(0.1f, d)); }},
        TimedCase{"tween", false,
                  [](Counter&, bool* d) { engine::Tweens::Float(0, 1, 0.1f, {}).OnComplete([d] { *d = true; }); }},
        TimedCase{"tween ignoring the time scale", true,
                  [](Counter&, bool* d) {
                      engine::Tweens::Float(0, 1, 0.1f, {}).SetIgnoreTimeScale().OnComplete([d] { *d = true; });
                  }},
        TimedCase{"delayed call", false,
                  [](Counter&, bool* d) { engine::Tweens::DelayedCall(0.1f, [d] { *d = true; }); }},
        TimedCase{"delayed call ignoring the time scale", true, [](Counter&, bool* d) {
                      engine::Tweens::DelayedCall(0.1f, [d] { *d = true; }).SetIgnoreTimeScale();
                  }}));

class FixedStepTest : public EngineTest {};

TEST_F(FixedStepTest, NoFixedStepsAtScaleZero) {
    auto* comp = scene().CreateObject("Timer")->AddComponent<Counter>();
    // This frame adds no fixed step: the count is 10 after the 10 frames that follow it.
    eng.Frame();
    Frames(10);
    EXPECT_EQ(comp->fixedSteps, 10);
    engine::Time::setTimeScale(0.0f);
    Frames(10);
    EXPECT_EQ(comp->fixedSteps, 10);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.0f);
    engine::Time::setTimeScale(1.0f);
    Frames(5);
    // 10 + 5: the paused frames are not made up for afterwards.
    EXPECT_EQ(comp->fixedSteps, 15);
}

TEST_F(FixedStepTest, AGameTimeInvokeIsDueByElapsedGameTimeNotFrames) {
    auto* comp = scene().CreateObject("Timer")->AddComponent<Counter>();
    eng.Frame();
    // At half scale a frame is 0.01 s of game time. 0.095 s lies between frame 9 (0.09 s) and
    // frame 10 (0.10 s), clear of rounding; counted in full 0.02 s frames it would be due on the
    // fifth.
    engine::Time::setTimeScale(0.5f);
    bool done = false;
    comp->Invoke("half", [&] { done = true; }, 0.095f);
    Frames(9);  // 0.09 s of game time
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace enginetest
