/*
 * Checks how queued pointer and key events become the input state that a frame reports. Events are
 * queued on the headless backend, a frame takes them in, and the static input calls are read
 * before the next frame replaces their state. A touch shows one phase per frame, so events that
 * come too quickly are held back for later frames. The table of sequences covers phases; the
 * single tests cover positions, the mouse view of the first pointer, and keys.
 */
#include "platform/engine/input/Input.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::TouchPhase;
using engine::Vector2;

enum class Ev { Down, Move, Up, Cancel };
struct Step {
    std::vector<std::pair<Ev, Vector2>> events;  // pointer 0, queued before the frame
    std::vector<TouchPhase> expected;            // touches seen in the frame
};
// A sequence of frames on one pointer, run in order on the same engine, so a step depends on the
// state the earlier ones left.
struct PhaseCase {
    const char* what;
    std::vector<Step> frames;
};

class InputPhaseTest : public EngineTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(InputPhaseTest, PointerEventsBecomeTouchPhases) {
    eng.Frame();
    int n = 0;
    for (const Step& s : GetParam().frames) {
        for (auto& [ev, p] : s.events) {
            switch (ev) {
            case Ev::Down: backend.PointerDown(0, p); break;
            case Ev::Move: backend.PointerMove(0, p); break;
            case Ev::Up: backend.PointerUp(0, p); break;
            // A cancel carries no position, so the one given in the table is ignored.
            case Ev::Cancel: backend.PointerCancel(0); break;
            }
        }
        eng.Frame();
        // An empty list is a real expectation: after the frame that reports Ended or Canceled, the
        // touch must be gone.
        std::vector<TouchPhase> got;
        for (int i = 0; i < engine::Input::touchCount(); ++i) got.push_back(engine::Input::GetTouch(i).phase);
        EXPECT_EQ(got, s.expected) << GetParam().what << ", frame " << n;
        ++n;
    }
}

const Vector2 A{100, 100}, B{150, 120};

// Began always gets a frame of its own, and what arrived with it is reported in the next. When
// both a move and a lift are waiting, the lift wins: the touch goes from Began to Ended with no
// Moved between, and is gone in the third frame.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InputPhaseTest,
    ::testing::Values(
        PhaseCase{"press, hold, drag, lift",
                  {{{{Ev::Down, A}}, {TouchPhase::Began}},
                   {{}, {TouchPhase::Stationary}},
                   {{{Ev::Move, B}}, {TouchPhase::Moved}},
                   {{{Ev::Up, B}}, {TouchPhase::Ended}},
                   {{}, {}}}},
        PhaseCase{"an up in the frame of its down waits a frame",
                  {{{{Ev::Down, A}, {Ev::Up, A}}, {TouchPhase::Began}}, {{}, {TouchPhase::Ended}}, {{}, {}}}},
        PhaseCase{"a move in the frame of its down waits a frame",
                  {{{{Ev::Down, A}, {Ev::Move, B}}, {TouchPhase::Began}}, {{}, {TouchPhase::Moved}}, {{}, {TouchPhase::Stationary}}}},
        PhaseCase{"down, move and up in one frame take three",
                  {{{{Ev::Down, A}, {Ev::Move, B}, {Ev::Up, B}}, {TouchPhase::Began}}, {{}, {TouchPhase::Ended}}, {{}, {}}}},
        PhaseCase{"cancelled",
                  {{{{Ev::Down, A}}, {TouchPhase::Began}}, {{{Ev::Cancel, A}}, {TouchPhase::Canceled}}, {{}, {}}}},
        PhaseCase{"a move to the same place is no move",
                  {{{{Ev::Down, A}}, {TouchPhase::Began}}, {{{Ev::Move, A}}, {TouchPhase::Stationary}}}}));

// The first pointer is also the mouse: its press counts as button 0 going down for one frame,
// though the pointer stays down. The delta is measured from the last frame's position, here (50,
// 20).
TEST_F(EngineTest, PrimaryPointerDownAndDelta) {
    eng.Frame();
    backend.PointerDown(0, A);
    eng.Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::mousePosition(), A);
    backend.PointerMove(0, B);
    eng.Frame();
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::GetTouch(0).deltaPosition, B - A);
}

// A slow frame sees the finger land and move on: the press is still where it landed, so
// the piece under the finger is the one the player touched.
TEST_F(EngineTest, APressIsReportedWhereItLandedEvenIfTheFingerMovedInTheSameFrame) {
    eng.Frame();
    backend.PointerDown(0, A);
    backend.PointerMove(0, B);
    eng.Frame();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).position, A);
    // Nothing new is queued here; this frame delivers the move held back by the press, with its
    // full distance.
    eng.Frame();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(engine::Input::GetTouch(0).position, B);
    EXPECT_EQ(engine::Input::GetTouch(0).deltaPosition, B - A);
}

TEST_F(EngineTest, KeyPressIsDownForOneFrame) {
    eng.Frame();
    backend.KeyPress(engine::KeyCode::Escape);
    eng.Frame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::K));
    // No event is queued for this frame, so the key's down state must clear by itself.
    eng.Frame();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::Escape));
}

} // namespace
} // namespace enginetest
