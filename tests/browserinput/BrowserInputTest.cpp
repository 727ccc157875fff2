// The page's touch, mouse and key events as the engine gets them: one pointer id per
// finger, phases in order, canvas pixels with the origin at the bottom left and y up.
#include <gtest/gtest.h>

#include "platform/browser/BrowserInput.h"

namespace {

using browser::BrowserInput;
using engine::KeyCode;
using engine::PointerEvent;
using Type = engine::PointerEvent::Type;

engine::InputEvents take(BrowserInput& in) {
    engine::InputEvents out;
    in.Take(out);
    return out;
}

TEST(BrowserInput, FingersKeepTheirOwnIdsAndPhasesInOrder) {
    BrowserInput in;
    in.SetSizes(2.0, 1280);  // a 360x640 CSS-pixel screen at a device-pixel ratio of 2
    in.TouchStart(17, 100, 200);
    in.TouchStart(42, 300, 600);
    in.TouchMove(17, 110, 190);
    in.TouchEnd(17, 110, 190, false);
    in.TouchMove(42, 290, 610);
    in.TouchEnd(42, 290, 610, true);
    auto e = take(in);
    ASSERT_EQ(e.pointers.size(), 6u);
    const Type types[] = {Type::Down, Type::Down, Type::Move, Type::Up, Type::Move, Type::Cancel};
    const int ids[] = {0, 1, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e.pointers[i].type, types[i]) << i;
        EXPECT_EQ(e.pointers[i].id, ids[i]) << i;
    }
    // CSS (100, 200) from the top left is device pixel (200, 1280 - 400) from the bottom left.
    EXPECT_FLOAT_EQ(e.pointers[0].position.x, 200.0f);
    EXPECT_FLOAT_EQ(e.pointers[0].position.y, 880.0f);
    EXPECT_FLOAT_EQ(e.pointers[1].position.y, 1280.0f - 1200.0f);
    EXPECT_TRUE(take(in).pointers.empty());
}

TEST(BrowserInput, AFreedIdIsTakenAgainAndUnknownFingersAreIgnored) {
    BrowserInput in;
    in.SetSizes(1.0, 100);
    in.TouchStart(5, 1, 1);
    in.TouchStart(6, 2, 2);
    in.TouchEnd(5, 1, 1, false);
    in.TouchStart(7, 3, 3);  // gets id 0 again, the smallest free one
    in.TouchMove(99, 4, 4);  // never started
    in.TouchStart(6, 5, 5);  // already down
    auto e = take(in);
    ASSERT_EQ(e.pointers.size(), 4u);
    EXPECT_EQ(e.pointers[3].type, Type::Down);
    EXPECT_EQ(e.pointers[3].id, 0);
}

TEST(BrowserInput, TheMouseIsThePrimaryPointerAndHoversWithNoButtonDown) {
    BrowserInput in;
    in.SetSizes(1.0, 500);
    in.MouseMove(10, 20);
    auto hover = take(in);
    EXPECT_TRUE(hover.pointers.empty());
    EXPECT_TRUE(hover.hoverChanged && hover.hoverInside);
    EXPECT_FLOAT_EQ(hover.hover.y, 480.0f);
    in.MouseDown(10, 20);
    in.TouchStart(1, 50, 50);  // a finger meanwhile gets the next id
    in.MouseMove(15, 25);
    in.MouseUp(15, 25);
    auto e = take(in);
    ASSERT_EQ(e.pointers.size(), 4u);
    EXPECT_EQ(e.pointers[0].id, 0);
    EXPECT_EQ(e.pointers[1].id, 1);
    EXPECT_EQ(e.pointers[2].type, Type::Move);
    EXPECT_EQ(e.pointers[3].type, Type::Up);
}

TEST(BrowserInput, KeysFocusAndQuit) {
    BrowserInput in;
    EXPECT_TRUE(in.Key("Escape", true, false));
    EXPECT_TRUE(in.Key("z", true, true));  // a repeat is the game's but not a new press
    EXPECT_FALSE(in.Key("q", true, false));
    EXPECT_FALSE(in.Key("F12", true, false));  // the browser's own tools keep it
    in.Focus(false);
    in.Quit();
    auto e = take(in);
    ASSERT_EQ(e.keys.size(), 2u);
    EXPECT_EQ(e.keys[0].key, KeyCode::Escape);
    EXPECT_EQ(e.keys[1].key, KeyCode::F12);
    EXPECT_EQ(e.focusChanges, 1);
    EXPECT_FALSE(e.focus);
    EXPECT_TRUE(e.quit);
    EXPECT_FALSE(e.background);
}

// The window is left: a blur, and a moment later the tab is hidden. Both reach the game in
// the one frame it still gets, the hiding too though the focus had already gone.
TEST(BrowserInput, HidingAfterABlurStillSendsTheGameToTheBackground) {
    BrowserInput in;
    in.Focus(false);
    in.Background();
    auto e = take(in);
    EXPECT_EQ(e.focusChanges, 1);
    EXPECT_FALSE(e.focus);
    EXPECT_TRUE(e.background);
    EXPECT_FALSE(take(in).background);
}

} // namespace
