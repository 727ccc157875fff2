// SDL's events as the engine sees them: bottom-left origin, y up, drawable pixels on a
// high-DPI window, the mouse as touch 0, fingers in the order they came down, and keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/desktop/SdlInput.h"
#include "platform/engine/input/InputTracker.h"

using desktop::SdlInput;
using engine::InputEvents;
using engine::KeyCode;
using engine::PointerEvent;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// The event starts zeroed, so fields not set here read as 0. A `which` of SDL_TOUCH_MOUSEID marks
// a mouse event that SDL made from a finger; the default 0 stands for a real mouse.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1 with y down, while mouse positions
// are in window points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

// Each test gets a fresh SdlInput, so no held button or finger carries over from another test. The
// sizes must be set before the first event, since positions are scaled by them.
class SdlInputTest : public ::testing::Test {
protected:
    SdlInput input;
    // A 360 x 640 point window on a screen with two pixels per point.
    void SetUp() override { input.SetSizes(360, 640, 720, 1280); }
};

void expectAt(Vector2 p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

TEST_F(SdlInputTest, PositionsBecomePixelsFromTheBottomLeft) {
    expectAt(input.WindowToScreen(0, 0), 0, 1280);
    // Two pixels per point make x 10 * 2 = 20, and y is flipped from the top: 1280 - 20 * 2 =
    // 1240.
    expectAt(input.WindowToScreen(10, 20), 20, 1240);
    expectAt(input.WindowToScreen(360, 640), 720, 0);
    // Fractions scale by the drawable size: 0.25 * 720 = 180 and 1280 - 0.75 * 1280 = 320.
    expectAt(input.FingerToScreen(0.25f, 0.75f), 180, 320);
    expectAt(input.FingerToScreen(0.0f, 0.0f), 0, 1280);
}

// SdlInput turns SDL events into pointer events, and each BeginFrame call takes one frame's worth
// of them and advances the touch's phase. An empty list stands for a frame without input.
TEST_F(SdlInputTest, LeftMouseButtonIsTouchZeroThroughItsPhases) {
    engine::InputTracker tracker;
    InputEvents ev;
    input.Handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 600), ev);
    input.Handle(mouseMotion(120, 600), ev);  // in the same frame as the press
    tracker.BeginFrame(ev);
    ASSERT_EQ(tracker.touches().size(), 1u);
    // The press must still show as Began although a move came in the same frame, or code waiting
    // for the start of a touch would miss it.
    EXPECT_EQ(tracker.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(tracker.touches()[0].fingerId, 0);

    tracker.BeginFrame({});
    ASSERT_EQ(tracker.touches().size(), 1u);
    // Only the end of Began is required here, so the tracker may report the earlier move as Moved
    // or the touch as Stationary. The position must include that move: 120 * 2 = 240 and 1280 -
    // 600 * 2 = 80.
    EXPECT_NE(tracker.touches()[0].phase, TouchPhase::Began);
    expectAt(tracker.touches()[0].position, 240, 80);

    // Handle appends to the list, so without clearing it the press would be fed to the tracker a
    // second time.
    ev.clear();
    input.Handle(mouseMotion(130, 590), ev);
    tracker.BeginFrame(ev);
    EXPECT_EQ(tracker.touches()[0].phase, TouchPhase::Moved);
    expectAt(tracker.touches()[0].position, 260, 100);

    tracker.BeginFrame({});
    EXPECT_EQ(tracker.touches()[0].phase, TouchPhase::Stationary);

    ev.clear();
    input.Handle(mouseButton(SDL_MOUSEBUTTONUP, 130, 590), ev);
    tracker.BeginFrame(ev);
    ASSERT_EQ(tracker.touches().size(), 1u);
    // The lifted touch stays listed for one frame as Ended, so that readers can see the release,
    // and is gone in the next.
    EXPECT_EQ(tracker.touches()[0].phase, TouchPhase::Ended);
    tracker.BeginFrame({});
    EXPECT_TRUE(tracker.touches().empty());
}

TEST_F(SdlInputTest, OtherButtonsAndMotionWithoutAPressAreNotTouches) {
    InputEvents ev;
    input.Handle(mouseMotion(5, 5), ev);
    input.Handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), ev);
    // The right button's press must not count as the left one's, so this left release finds no
    // touch to end and adds nothing.
    input.Handle(mouseButton(SDL_MOUSEBUTTONUP, 5, 5), ev);  // an up with no down
    EXPECT_TRUE(ev.pointers.empty());
}

// SDL's finger ids are arbitrary, so they are mapped to small ones: 901 gets 0 and 42 gets 1.
// Lifting 901 frees 0, which finger 7 then takes while 42 keeps 1.
TEST_F(SdlInputTest, FingersTakeTheLowestFreeIdsInTheOrderTheyCameDown) {
    InputEvents ev;
    input.Handle(finger(SDL_FINGERDOWN, 901, 0.1f, 0.1f), ev);
    input.Handle(finger(SDL_FINGERDOWN, 42, 0.9f, 0.9f), ev);
    // The mouse events that touch screens make from fingers are not counted twice.
    input.Handle(mouseButton(SDL_MOUSEBUTTONDOWN, 36, 64, SDL_TOUCH_MOUSEID), ev);
    input.Handle(finger(SDL_FINGERMOTION, 42, 0.8f, 0.9f), ev);
    input.Handle(finger(SDL_FINGERUP, 901, 0.1f, 0.1f), ev);
    input.Handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), ev);
    input.Handle(finger(SDL_FINGERUP, 5555, 0.5f, 0.5f), ev);  // never came down
    // Seven events went in; the mouse event made from a touch and the release of an unknown finger
    // add nothing.
    ASSERT_EQ(ev.pointers.size(), 5u);
    struct Expected {
        PointerEvent::Type type;
        int id;
        float x, y;
    };
    // The first finger, at 0.1 and 0.1, lands at 0.1 * 720 = 72 and 1280 - 128 = 1152. Its release
    // carries the position too.
    const Expected expected[] = {{PointerEvent::Type::Down, 0, 72, 1152},
                                 {PointerEvent::Type::Down, 1, 648, 128},
                                 {PointerEvent::Type::Move, 1, 576, 128},
                                 {PointerEvent::Type::Up, 0, 72, 1152},
                                 {PointerEvent::Type::Down, 0, 360, 640}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev.pointers[i].type, expected[i].type);
        EXPECT_EQ(ev.pointers[i].id, expected[i].id);
        expectAt(ev.pointers[i].position, expected[i].x, expected[i].y);
    }
}

TEST_F(SdlInputTest, KeysFocusAndQuit) {
    InputEvents ev;
    input.Handle(key(SDL_KEYDOWN, SDLK_ESCAPE), ev);
    input.Handle(key(SDL_KEYUP, SDLK_ESCAPE), ev);
    // SDLK_AC_BACK is the back key, as on Android, and arrives as Escape, so both share one code
    // path in the game.
    input.Handle(key(SDL_KEYDOWN, SDLK_AC_BACK), ev);
    input.Handle(key(SDL_KEYDOWN, SDLK_k), ev);
    input.Handle(key(SDL_KEYDOWN, SDLK_k, 1), ev);  // auto-repeat is not a new press
    input.Handle(key(SDL_KEYDOWN, SDLK_q), ev);     // not a key the game knows
    ASSERT_EQ(ev.keys.size(), 4u);
    EXPECT_EQ(ev.keys[0].key, KeyCode::Escape);
    EXPECT_TRUE(ev.keys[0].down);
    EXPECT_FALSE(ev.keys[1].down);
    EXPECT_EQ(ev.keys[2].key, KeyCode::Escape);
    EXPECT_EQ(ev.keys[3].key, KeyCode::K);

    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.Handle(lost, ev);
    // Losing focus alone clears focus but does not mean background, since a window can stay
    // visible behind another.
    EXPECT_EQ(ev.focusChanges, 1);
    EXPECT_FALSE(ev.focus);
    EXPECT_FALSE(ev.background);
    // Minimised after the focus went, or hidden: to the background all the same.
    for (auto what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        // A fresh list for each event keeps a background flag set by the first from passing the
        // check for the second.
        InputEvents later;
        SDL_Event away{};
        away.type = SDL_WINDOWEVENT;
        away.window.event = static_cast<Uint8>(what);
        input.Handle(away, later);
        EXPECT_TRUE(later.background) << static_cast<int>(what);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.Handle(quit, ev);
    EXPECT_TRUE(ev.quit);
}

} // namespace
