// Progress on the real scene: what the menu proposes and marks from stored progress, what
// each kind of win records and unlocks, and the usage events of a level's start.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIGlowAnimation.h"
#include "ui/UIMainMenu.h"
#include "ui/UISettings.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using Type = SphereSwitcher::SphereType;

namespace {

// Checks progress in both directions on a real scene: stored preferences shape the menu and the
// events of a level's start, and wins write preferences, unlock levels and light glows. Progress
// is stored before the harness is built, so the scene starts with it. The helper here reads an
// object's own active flag and fails the test if no object has that name. Win tests alternate
// between winLevel, which has to begin in the menu, and toMenu, which goes back there. Levels are
// zero-based indices throughout, while object names, LevelType and SphereType count from one.
bool shown(GameHarness& h, const std::string& name) {
    engine::GameObject* o = h.eng->scene().Find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return o && o->activeSelf();
}

// A missing parameter gives -999, a value no test expects, so the comparison fails instead of an
// exception ending the test. A parameter of another type than int32_t still makes std::get throw.
int32_t intParam(const engine::Analytics::Event& e, const std::string& key) {
    auto it = e.params.find(key);
    return it == e.params.end() ? -999 : std::get<int32_t>(it->second);
}

// The five progress fields are flags of 0 or 1; unlocked and proposed are zero-based level
// indices.
struct MenuCase {
    const char* name;
    int lastAssembled;
    int tutorial0, tutorial1, regular0, regular1, regular2;
    int unlocked, proposed;
};

class MenuProgress : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuProgress, TheMenuOpensTheLevelsAndProposesOneFromStoredProgress) {
    const MenuCase c = GetParam();
    ScopedPreferences prefs;
    // For the fresh install nothing is written, so the menu meets a missing value rather than a
    // stored zero.
    if (c.lastAssembled) GamePrefs::SetLastAssembledType(c.lastAssembled);
    GamePrefs::SetTutorial(0, c.tutorial0 == 1);
    GamePrefs::SetTutorial(1, c.tutorial1 == 1);
    GamePrefs::SetRegular(0, c.regular0 == 1);
    GamePrefs::SetRegular(1, c.regular1 == 1);
    GamePrefs::SetRegular(2, c.regular2 == 1);
    GameHarness h;
    h.Frames(2);
    UIMainMenu& m = *h.game.menu.menu;
    EXPECT_EQ(m.UnlockedLevel(), c.unlocked);
    EXPECT_EQ(m.SelectedLevel(), c.proposed);
    const int regular[3] = {c.regular0, c.regular1, c.regular2};
    for (int i = 0; i < 3; ++i) {
        const std::string n = "Level " + std::to_string(i + 1);
        // Each level up to the unlocked index is open: with unlocked 1, levels 1 and 2 show as
        // unlocked and level 3 does not.
        EXPECT_EQ(shown(h, n + " Unlocked"), i <= c.unlocked) << n;
        EXPECT_EQ(shown(h, n + " Selected"), i == c.proposed) << n;
        EXPECT_EQ(shown(h, n + " Won"), regular[i] == 1) << n;
    }
    EXPECT_EQ(shown(h, "Welcome"), c.lastAssembled == 0) << "first run only";
    EXPECT_EQ(m.PlayTween->isOpen(), c.lastAssembled != 0);
}

// Once both tutorials are done, the rows expect the first level without a regular win: none won
// proposes index 0, the first won proposes 1, the first two won propose 2. With all three won it
// stays at 2, the last index. While the second tutorial is pending, its level, index 1, is
// proposed although level 0 has no regular win.
INSTANTIATE_TEST_SUITE_P(Table, MenuProgress,
                         ::testing::Values(MenuCase{"FreshInstall", 0, 0, 0, 0, 0, 0, 0, 0},
                                           MenuCase{"FirstTutorialDone", 1, 1, 0, 0, 0, 0, 1, 1},
                                           MenuCase{"BothTutorialsDone", 2, 1, 1, 0, 0, 0, 2, 0},
                                           MenuCase{"LevelOneSolved", 2, 1, 1, 1, 0, 0, 2, 1},
                                           MenuCase{"LevelTwoSolved", 2, 1, 1, 1, 1, 0, 2, 2},
                                           MenuCase{"AllSolved", 3, 1, 1, 1, 1, 1, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuProgress, ALockedLevelIsOnlyPointedAtButSelectAndPlayStartsIt) {
    ScopedPreferences prefs;
    GamePrefs::SetLastAssembledType(1);
    GameHarness h;
    h.Frames(2);
    UIMainMenu& m = *h.game.menu.menu;
    // Sets the selection to a known open level, so the locked one chosen next can be seen to move
    // only the preselection.
    m.SelectLevel1();
    m.SelectLevel3();
    EXPECT_EQ(m.PreselectedLevel(), 2);
    EXPECT_EQ(m.SelectedLevel(), 0);
    EXPECT_TRUE(shown(h, "Level 1 Selected"));
    m.TrySelectLevel();
    EXPECT_EQ(m.SelectedLevel(), 0);
    m.UnlockLevel2();  // already open: the looks stay, level 1 is selected
    EXPECT_EQ(m.UnlockedLevel(), 1);
    EXPECT_EQ(m.SelectedLevel(), 1);
    m.SelectLevel3();
    // Unlike TrySelectLevel, this goes past the lock: index 2 starts although only indices 0 and 1
    // are open.
    m.SelectAndPlay();
    EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::EightColors);
    EXPECT_FALSE(GateFlags::InMenu);
    m.SelectLevel1();
    m.SelectAndPlay();  // not in the menu: nothing
    EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::EightColors);
}

// Plays `level` from the menu, lets it be solved on the next fixed step, and waits for the
// whole win sequence.
void winLevel(GameHarness& h, int level) {
    UIMainMenu& m = *h.game.menu.menu;
    if (level == 0) m.SelectLevel1();
    else if (level == 1) m.SelectLevel2();
    else m.SelectLevel3();
    m.SelectAndPlay();
    // ASSERT_ may be used here because the helper returns void. On failure it leaves the helper,
    // not the test that called it.
    ASSERT_TRUE(h.UntilPlayable());
    h.game.switcher->SimulateWin();
    h.Seconds(4.0f);
    // The sphere stays frozen after a win, so this flag shows that the simulated win was really
    // taken.
    ASSERT_TRUE(h.game.switcher->CurrentSphere->Animating);
}

// Needed between two wins, since SelectAndPlay does nothing outside the menu.
void toMenu(GameHarness& h) {
    h.game.switcher->ReturnToMenu();
    h.Frames(2);
}

TEST(WinRecords, RegularWinsRecordSolvesGlowsAndTheAllSpheresMarkOnce) {
    ScopedPreferences prefs;
    GamePrefs::SetLastAssembledType(2);
    // With both tutorials done, wins on the first two levels count as regular ones.
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    GameHarness h;
    h.Frames(2);
    GameAnimator& a = *h.game.animator;

    winLevel(h, 0);
    EXPECT_EQ(GamePrefs::Regular(0), 1);
    EXPECT_EQ(GamePrefs::RegularPlus(0), 1);
    EXPECT_EQ(GamePrefs::RegularSolves(0), 1);
    EXPECT_EQ(GamePrefs::Glow(0), 1);
    EXPECT_TRUE(a.ButtonGlowAnimation->enabled());
    EXPECT_TRUE(a.SpheresGlowAnimations[0]->enabled());
    EXPECT_TRUE(shown(h, "Level 1 Won"));
    EXPECT_FALSE(shown(h, "UnlockLabel")) << "no unlock news after a regular win";
    EXPECT_TRUE(shown(h, "Continue Button"));
    auto solved = h.Last("sphereSolved");
    EXPECT_EQ(intParam(solved, "sphere"), 0);
    EXPECT_EQ(intParam(solved, "solves"), 1);
    EXPECT_EQ(GamePrefs::SavedSphere(1), "");
    toMenu(h);

    // The second regular win of a level counts but lights no new glow.
    a.SpheresGlowAnimations[0]->setEnabled(false);
    // The stored flag and the running glow are both cleared by hand, so a glow lit again by the
    // second win would show in either.
    GamePrefs::SetGlow(0, false);
    winLevel(h, 0);
    EXPECT_EQ(GamePrefs::RegularSolves(0), 2);
    EXPECT_EQ(GamePrefs::Glow(0), 0);
    EXPECT_FALSE(a.SpheresGlowAnimations[0]->enabled());
    toMenu(h);

    winLevel(h, 1);
    // Two of the three levels are won by now, which must not yet send the event.
    EXPECT_EQ(h.Last("allSpheresSolved").name, "");
    toMenu(h);
    // The eight-colour sphere without pro mode: retry in pro mode instead of continue.
    winLevel(h, 2);
    EXPECT_TRUE(shown(h, "Retry Button"));
    EXPECT_FALSE(shown(h, "Continue Button"));
    EXPECT_EQ(GamePrefs::Gamemaster(), 1);
    EXPECT_EQ(GamePrefs::LastAssembledType(), 3);
    // The event names the level that completed the set, index 2, and not the number of levels.
    EXPECT_EQ(intParam(h.Last("allSpheresSolved"), "sphere"), 2);
    toMenu(h);
    winLevel(h, 2);
    int all = 0;
    // Adds one for each matching name; the repeated eight-colour win just before must not add a
    // second.
    for (const auto& n : h.EventNames()) all += n == "allSpheresSolved";
    EXPECT_EQ(all, 1) << "once per install";
}

TEST(WinRecords, TheFourColourTutorialWinUnlocksTheLastLevelButIsNoRegularSolve) {
    ScopedPreferences prefs;
    // Type 1 with only the first tutorial done makes the four-colour level a tutorial. Its win
    // raises the stored type from 1 to 2 and the unlocked index from 1 to 2, while the regular
    // flag stays 0.
    GamePrefs::SetLastAssembledType(1);
    GamePrefs::SetTutorial(0, true);
    GameHarness h;
    h.Frames(2);
    winLevel(h, 1);
    EXPECT_EQ(GamePrefs::Tutorial(1), 1);
    EXPECT_EQ(GamePrefs::Regular(1), 0);
    EXPECT_EQ(GamePrefs::LastAssembledType(), 2);
    EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), 2);
    EXPECT_EQ(h.game.win.unlockLabel->text, content::WinHudTexts::FourColorSphereUnlockText);
    EXPECT_TRUE(shown(h, "UnlockLabel"));
    EXPECT_EQ(h.Last("sphereSolved").name, "");
    // Continue from a tutorial win of the four-colour sphere goes back to the menu.
    h.game.switcher->Continue();
    EXPECT_TRUE(GateFlags::InMenu);
    EXPECT_EQ(h.game.switcher->CurrentSphereType, Type::None);
    EXPECT_EQ(h.game.menu.menu->SelectedLevel(), 0) << "both tutorials done: back to the two-colour sphere";
    h.Frames(1);
    EXPECT_FALSE(h.game.lightFX->activeInHierarchy()) << "the win light does not glow behind the menu";
}

// The settings' note on how to unlock pro mode goes with the lock: at once after the
// eight-colour win, and at every start after it.
TEST(WinRecords, TheEightColourWinUnlocksProModeAndTakesAwayTheNoteOnUnlocking) {
    ScopedPreferences prefs;
    GamePrefs::SetLastAssembledType(2);
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    // The note counts as shown only when its whole hierarchy is active, so the settings have to be
    // open while it is read. The frames after Close let the panel go before the next step uses the
    // menu.
    auto noteShown = [](GameHarness& h) {
        h.game.settingsPanel.popUp->Open();
        h.Frames(2);
        const bool shown = h.game.settingsPanel.proModeNote->gameObject().activeInHierarchy();
        h.game.settingsPanel.popUp->Close();
        h.Frames(30);
        return shown;
    };
    {
        // The braces end this harness before the next one is built, while the preferences outside
        // them live on. The second start can thus know of the unlock only from what was stored.
        GameHarness h;
        h.Frames(2);
        EXPECT_TRUE(noteShown(h)) << "locked: the note says how to unlock it";
        winLevel(h, 2);
        EXPECT_TRUE(h.game.settingsPanel.proMode.toggle->interactable);
        EXPECT_FALSE(noteShown(h)) << "unlocked by this win";
    }
    GameHarness again;
    again.Frames(2);
    EXPECT_FALSE(noteShown(again)) << "and at the next start";
}

struct LaunchCase {
    const char* name;
    int tutorial0, tutorial1;
    int level;
    std::vector<std::string> events;
    int skipped;  // "skipped" of "tutorialSkipped", when sent
};

class LaunchEvents : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchEvents, AStartReportsTutorialsSkippedTheLaunchAndTheContinuation) {
    const LaunchCase c = GetParam();
    ScopedPreferences prefs;
    // Opens all the levels, so the rows differ only in tutorials and start level.
    GamePrefs::SetLastAssembledType(3);
    GamePrefs::SetTutorial(0, c.tutorial0 == 1);
    GamePrefs::SetTutorial(1, c.tutorial1 == 1);
    content::GameSceneOptions o;
    o.startLevel = static_cast<LevelType>(c.level + 1);
    GameHarness h(o);
    h.Frames(2);
    // Compares the whole list, so an extra, missing or reordered event fails too.
    EXPECT_EQ(h.EventNames(), c.events);
    if (c.skipped) {
        EXPECT_EQ(intParam(h.Last("tutorialSkipped"), "sphere"), c.level);
        EXPECT_EQ(intParam(h.Last("tutorialSkipped"), "skipped"), c.skipped);
    }
    // A pending second tutorial reports secondTutorialLaunch in place of sphereLaunch, so there is
    // no sphere to compare in that row.
    if (!h.Last("sphereLaunch").name.empty()) {
        EXPECT_EQ(intParam(h.Last("sphereLaunch"), "sphere"), c.level);
    }
    EXPECT_EQ(GamePrefs::LastSphere(), c.level);
}

// In the third row the first tutorial is done and the second is not: level 2 starts as LevelType 3
// and has to report tutorialSkipped with sphere 2 and skipped 1, then the launch. With no tutorial
// done, the same level reports no skip. Only the row that starts level 0 expects continuedSphere;
// the others expect launchedAnotherSphere.
INSTANTIATE_TEST_SUITE_P(
    Table, LaunchEvents,
    ::testing::Values(
        LaunchCase{"FourColoursAfterBothTutorials", 1, 1, 1, {"tutorialSkipped", "sphereLaunch", "launchedAnotherSphere"}, 1},
        LaunchCase{"EightColoursWithNoTutorialDone", 0, 0, 2, {"sphereLaunch", "launchedAnotherSphere"}, 0},
        LaunchCase{"EightColoursWithOneTutorialDone", 1, 0, 2, {"tutorialSkipped", "sphereLaunch", "launchedAnotherSphere"}, 1},
        LaunchCase{"FourColoursTutorialPending", 1, 0, 1, {"secondTutorialLaunch", "launchedAnotherSphere"}, 0},
        LaunchCase{"TwoColoursRegularContinues", 1, 1, 0, {"sphereLaunch", "continuedSphere"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
