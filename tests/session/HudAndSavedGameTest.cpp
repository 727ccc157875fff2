// The play display's texts, and the saved games around the edges: focus lost while the
// start animation runs, a damaged saved game, a pending tutorial's own arrangement.
#include <gtest/gtest.h>

#include <string>

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Text.h"
#include "session/GameAnimator.h"
#include "session/PauseController.h"
#include "session/SaveLoadController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "ui/GamePrefs.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

struct TimeCase {
    float seconds;
    bool pro;
    const char* shown;
};

// The time is first rounded to whole milliseconds and then split. 59.9995 s becomes 60000 ms and
// so 01:00, while 59.4 s is 59400 ms and its leftover 400 ms are dropped, giving 00:59. Pro mode
// adds the milliseconds as a third field. 599940 s is exactly 9999 minutes: larger times are held
// there and negative ones at zero, so no field gets a sign.
TEST(HudText, TimesAreRoundedToTheMillisecondBeforeMinutesAndSecondsAreTaken) {
    const TimeCase cases[] = {
        {59.9995f, false, "01:00"},       // half a millisecond short of a minute
        {59.4f, false, "00:59"},
        {187.042f, true, "03:07:042"},
        {187.042f, false, "03:07"},
        {0.0f, true, "00:00:000"},
        {599940.0f, false, "9999:00"},  // the clock's stop
        {61.0004f, true, "01:01:000"},
        // A hand-edited saved game's time read "-153722867280912:-55:-808".
        {1e30f, true, "9999:00:000"},
        {-5.0f, true, "00:00:000"},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(GameAnimator::FormatTime(static_cast<double>(c.seconds), c.pro), c.shown) << c.seconds << (c.pro ? " pro" : "");
}

TEST(HudText, ProModeShowsTheMovesFromZeroAndTheTimeWithMilliseconds) {
    ScopedPreferences prefs;
    // Set before the harness is built, so the scene already starts in pro mode.
    GamePrefs::SetProModeOn(true);
    content::GameSceneOptions o;
    o.startLevel = LevelType::EightColors;
    o.scrambleTurns = 0;  // starts solved and at once: both displays by their settings
    GameHarness h(o);
    h.Frames(3);
    EXPECT_TRUE(h.game.hud.movesText->gameObject().activeSelf());
    EXPECT_TRUE(h.game.hud.timeText->gameObject().activeSelf());
    EXPECT_EQ(h.game.hud.movesText->text, "Moves: 0");
    EXPECT_EQ(h.game.hud.timeText->text.size(), 9u) << h.game.hud.timeText->text;
    // Nine characters make up MM:SS:mmm. Only the first six are compared, because the milliseconds
    // depend on how far the clock has run in these frames.
    EXPECT_EQ(h.game.hud.timeText->text.substr(0, 6), "00:00:");
    // Paused, the text is still written but stands still with the clock.
    h.game.pause.pause->Pause();
    // These frames let the text be written once more after the pause, so the value kept for
    // comparison is already the standing one.
    h.Frames(2);
    const std::string paused = h.game.hud.timeText->text;
    h.Frames(30);
    EXPECT_EQ(h.game.hud.timeText->text, paused);
}

// Tutorials done, so the four- and eight-colour spheres are regular games that save.
void tutorialsDone() {
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    // The first tutorial's win leaves 1 here and opens level 2; 2 opens level 3, which the tests
    // below choose from the menu.
    GamePrefs::SetLastAssembledType(2);
}

TEST(SavedGame, FocusLostDuringTheStartAnimationStoresNothingButAfterItTheGameIsKept) {
    // Declared before the harness and therefore destroyed after it, so these preferences are still
    // in place while the game is torn down.
    ScopedPreferences prefs;
    tutorialsDone();
    GameHarness h;
    h.Frames(2);
    ASSERT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\nwait 1 seconds\n"));
    ASSERT_EQ(h.game.switcher->CurrentSphereType, Type::EightColors);
    // Guards the test itself: had the animation ended within that second, the focus loss below
    // would not interrupt anything.
    ASSERT_TRUE(h.game.animator->Animating());
    ASSERT_TRUE(h.Run("focus lost\n"));
    // Saved games are numbered from one, while tutorials count from zero: 3 is the eight-colour
    // sphere of level 3.
    EXPECT_EQ(GamePrefs::SavedSphere(3), "") << "an interrupted scramble is never stored";
    EXPECT_TRUE(GateFlags::Paused) << "losing focus pauses the game";
    ASSERT_TRUE(h.Run("focus gained\npress \"Resume Button\"\nwait 1 realtime\n"));
    ASSERT_TRUE(h.UntilPlayable());
    ASSERT_TRUE(h.Run("focus lost\n"));
    SphereState saved;
    ASSERT_TRUE(SphereState::FromJson(GamePrefs::SavedSphere(3), saved));
    // The two texts can only match if the clock has not moved since the save; losing focus has
    // paused the game, and no frame runs in between.
    EXPECT_EQ(saved.ToJson(), h.game.switcher->CurrentSphere->Save().ToJson());
    EXPECT_EQ(GamePrefs::SavedSphere(1), "");
    EXPECT_EQ(GamePrefs::SavedSphere(2), "");
    // Focus lost while the pause menu is still closing (the game counts as paused) does
    // not open it again.
    ASSERT_TRUE(GateFlags::Paused);
    h.game.pause.pause->Unpause();
    ASSERT_TRUE(h.Run("focus lost\n"));
    EXPECT_TRUE(GateFlags::Paused);
    ASSERT_TRUE(h.Run("wait 1 realtime\n"));
    // The closing ran to its end. If the second focus loss had opened the menu again, the game
    // would still be paused here.
    EXPECT_FALSE(GateFlags::Paused);
}

TEST(SavedGame, ADamagedSavedGameIsLoggedAndTheSphereStartsAnew) {
    ScopedPreferences prefs;
    tutorialsDone();
    // The text breaks off inside the first segment, so it cannot be parsed at all.
    GamePrefs::SetSavedSphere(3, "{\"SegmentStates\": [ {\"SegmentName\": 7");
    testing_support::LogCapture log;
    GameHarness h;
    h.Frames(2);
    ASSERT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\nwait 2 frames\n"));
    EXPECT_TRUE(log.Contains("The saved game of sphere 3 could not be loaded")) << log.All();
    EXPECT_TRUE(h.game.animator->Animating()) << "no saved game: the start animation scrambles";
    EXPECT_EQ(GamePrefs::SavedSphere(3), "{\"SegmentStates\": [ {\"SegmentName\": 7") << "left for the next save to replace";
    ASSERT_TRUE(h.UntilPlayable());
    EXPECT_FALSE(h.game.switcher->CurrentSphere->SphereAssembled());
}

// A saved game of the eight-colour sphere a few moves in, as the game stores it.
std::string savedEightColorGame() {
    ScopedPreferences prefs;
    tutorialsDone();
    GameHarness h;
    h.Frames(2);
    EXPECT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\n"));
    EXPECT_TRUE(h.UntilPlayable());
    // No turn is made before this save, so the stored move count is 0, which the test below
    // searches for.
    EXPECT_TRUE(h.Run("focus lost\n"));
    return GamePrefs::SavedSphere(3);
}

// Changes the first occurrence only. If the wanted text is missing, the test is marked as failed
// and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(SavedGame, AnImpossibleOrOverDeepSavedGameIsLoggedAndTheSphereStartsAnewWithSaneCounters) {
    const std::string good = savedEightColorGame();
    ASSERT_NE(good.find("\"Rotations\":0,"), std::string::npos) << good;
    // Cuts out the first group's key and value, up to but not including the next comma, whatever
    // angle was saved.
    const std::string angle = good.substr(good.find("\"Angle\":"), good.find(',', good.find("\"Angle\":")) - good.find("\"Angle\":"));
    struct Case {
        const char* what;
        std::string text;
    };
    // The edits aim at the limits on depth and values, not at broken syntax: the 70,000 brackets
    // are closed again, and the real play time is kept under the key "Was" so that 1e30 can take
    // its place.
    const Case cases[] = {
        {"nested 70,000 deep", replaced(good, "\"Rotations\":0,", "\"Deep\":" + std::string(70000, '[') + std::string(70000, ']') + ",\"Rotations\":0,")},
        {"a second move count of -7", replaced(good, "\"Rotations\":0,", "\"Rotations\":0,\"Rotations\":-7,")},
        {"a group at 45 degrees", replaced(good, angle, "\"Angle\":45.0")},
        {"a play time of 1e30 seconds", replaced(good, "\"TimeElapsed\":", "\"TimeElapsed\":1e30,\"Was\":")},
    };
    for (const Case& c : cases) {
        ScopedPreferences prefs;
        tutorialsDone();
        GamePrefs::SetSavedSphere(3, c.text);
        testing_support::LogCapture log;
        GameHarness h;
        h.Frames(2);
        ASSERT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\nwait 2 frames\n")) << c.what;
        EXPECT_TRUE(log.Contains("The saved game of sphere 3 could not be loaded")) << c.what << "\n" << log.All().substr(0, 2000);
        EXPECT_TRUE(h.game.animator->Animating()) << c.what << ": the start animation scrambles a new game";
        ASSERT_TRUE(h.UntilPlayable()) << c.what;
        // A refused game must not leave parts of itself behind: neither the -7 moves nor the 1e30
        // seconds may reach the new game.
        EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, 0) << c.what;
        EXPECT_LT(h.game.switcher->CurrentSphere->TimeElapsed, 60.0f) << c.what;
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // minutes are zero.
        EXPECT_EQ(h.game.hud.timeText->text.rfind("00:", 0), 0u) << c.what << ": " << h.game.hud.timeText->text;
        ASSERT_TRUE(h.Run("focus lost\n")) << c.what;
        SphereState saved;
        EXPECT_TRUE(SphereState::FromJson(GamePrefs::SavedSphere(3), saved)) << c.what << ": the next save replaces it";
    }
}

TEST(SavedGame, APendingTutorialStartsFromItsArrangementAndAnotherTypeLoadsNothing) {
    const std::string nearSolved = testing_support::NearSolvedTwoColorGame();
    ScopedPreferences prefs;
    GameHarness h;
    h.Frames(2);
    SphereSwitcher& sw = *h.game.switcher;
    // Replaced before the start button is pressed, since the tutorial takes its arrangement from
    // here when it begins.
    sw.Sphere2Colors->TutorialState = nearSolved;
    GamePrefs::SetSavedSphere(1, "not a game");  // ignored while the tutorial is due
    ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
    EXPECT_FALSE(h.game.animator->Animating());
    // The move count comes from the arrangement too: this one was stored with 3 moves, so the
    // tutorial does not begin at zero.
    EXPECT_EQ(sw.CurrentSphere->Rotations, 3);
    EXPECT_FALSE(h.game.hud.timeText->gameObject().activeSelf()) << "no timer in a tutorial";
    const std::string before = sw.CurrentSphere->Save().ToJson();
    EXPECT_FALSE(h.game.saveLoad->Load(Type::FourColors));
    EXPECT_FALSE(h.game.saveLoad->Load(Type::None));
    // A refused load leaves the sphere in play untouched. No frame runs since the first text was
    // taken, so even the clock must agree.
    EXPECT_EQ(sw.CurrentSphere->Save().ToJson(), before);
    // Nothing of a tutorial is saved.
    h.game.saveLoad->Save();
    // The odd text doubles as a marker, as any real save would have replaced it.
    EXPECT_EQ(GamePrefs::SavedSphere(1), "not a game");
}

} // namespace
