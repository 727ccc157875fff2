// A player backs up from the settings, loses everything (a wiped browser, a new phone) and
// restores: the menu, the unlocked levels, the switches and the saved game are back at
// once, and the same game goes on from the same arrangement and move count. The leaderboard
// identity does not travel.
#include <gtest/gtest.h>

#include <string>

#include "core/Levels.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/engine/scene/GameObject.h"
#include "session/SphereSwitcher.h"
#include "tests/backup/BackupFixture.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIBackupButtons.h"
#include "ui/UIMainMenu.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using testing_support::TwoColorTurnDrag;

namespace {

// Plays the two-colour level, backs it up from the pause settings and restores it into another
// store. The backup travels between the two halves as plain text: the backend's file service keeps
// what the game offered, and later hands that text back as the file to pick. ScopedPreferences is
// declared before the harness, so the game starts on the prepared store, and the first half's
// block ends before the second store is made. With no scramble turns, the move counts come from
// the scripted drags alone.
content::GameSceneOptions twoColorsAtOnce() {
    content::GameSceneOptions o;
    o.scrambleTurns = 0;
    o.startLevel = LevelType::TwoColors;
    return o;
}

// The arrangement and move count of a state, its clock left out (it runs on while played).
std::string arrangementOf(SphereState state) {
    // The state is passed by value, so clearing the clock does not touch the caller's copy.
    state.TimeElapsed = 0.0f;
    return state.ToJson();
}

} // namespace

TEST(BackupRestore, TheSameGameContinuesAfterTheStoreIsWiped) {
    // These outlive the block below and are all that the second half knows of the first game.
    std::string file, arrangement;
    int moves = 0;
    float playTime = 0.0f;
    {
        ScopedPreferences before;
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        GamePrefs::SetLastAssembledType(2);
        GamePrefs::SetRegular(0, true);
        GamePrefs::SetRegularPlus(0, true);
        GamePrefs::SetRegularSolves(0, 4);
        GamePrefs::SetBestTime(0, 65.3f);
        GamePrefs::SetSoundOn(false);
        GamePrefs::SetTimerOn(false);
        // The identity and the flag after it are set so that the file can be shown to leave them
        // out.
        GamePrefs::SetUserID("AAAAAAAAAAAAAAA");
        GamePrefs::SetNewPlayerSent(0, true);
        GameHarness h(twoColorsAtOnce());
        ASSERT_TRUE(h.Run(std::string("wait 10 frames\n") + TwoColorTurnDrag + TwoColorTurnDrag));
        moves = h.game.switcher->CurrentSphere->Rotations;
        // Two drags make two turns. Stopping here if a drag missed keeps the later comparisons
        // from passing on an unturned sphere.
        ASSERT_EQ(moves, 2);
        arrangement = arrangementOf(h.game.switcher->CurrentSphere->Save());
        ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Pause Settings Button\"\n"
                          "wait 0.5 realtime\npress \"Backup Button\"\n"));
        // Becomes the lower bound for the clock once the game has been restored.
        playTime = h.game.switcher->CurrentSphere->TimeElapsed;
        EXPECT_EQ(h.backend.files().Offers(), 1);
        EXPECT_EQ(h.backend.files().LastName(), "Zorvek's Sphere backup.json");
        file = h.backend.files().LastOffered();
        EXPECT_NE(h.game.settingsPanel.backup->MessageText().find("Progress backed up"), std::string::npos);
        EXPECT_EQ(file.find("AAAAAAAAAAAAAAA"), std::string::npos) << "the identity stays on the device";
        EXPECT_EQ(file.find("NewPlayerSent"), std::string::npos);
    }

    ScopedPreferences wiped;
    GamePrefs::SetUserID("BBBBBBBBBBBBBBB");  // this device's own identity
    GameHarness h;
    ASSERT_TRUE(h.Run("wait 10 frames\n"));
    // Without this check, the level 2 expected after the restore could have been there from the
    // start.
    ASSERT_EQ(h.game.menu.menu->UnlockedLevel(), 0) << "a fresh store";
    // The file has to be in place before the script presses the restore button.
    h.backend.files().SetFileToPick(file);
    ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 0.5 realtime\npress \"Restore Button\"\nwait 2 frames\n"));
    EXPECT_EQ(h.game.settingsPanel.backup->MessageText(), "Progress restored.");

    // The screens show it at once, without a restart.
    EXPECT_EQ(h.game.menu.menu->UnlockedLevel(), 2);
    // Looks at the running scene's object, not at the stored switch, so it shows that the audio
    // was updated too.
    EXPECT_FALSE(h.game.audio.soundObject->activeSelf()) << "the sound switch as it was backed up";
    EXPECT_EQ(GamePrefs::RegularSolves(0), 4);
    EXPECT_EQ(GamePrefs::BestTime(0), 65.3f);
    EXPECT_EQ(GamePrefs::TimerOn(), 0);
    // The restore neither brings the old identity along nor clears the one this device already
    // had.
    EXPECT_EQ(GamePrefs::UserID(), "BBBBBBBBBBBBBBB");
    EXPECT_EQ(GamePrefs::NewPlayerSent(0), 0);

    // The saved game goes on where it was.
    ASSERT_TRUE(h.Run("press \"Settings Done\"\nwait 1 realtime\n"));
    // Goes through the menu as a player would, so the sphere is loaded from the restored store.
    h.game.menu.menu->SelectLevel1();
    h.game.menu.menu->Play();
    ASSERT_TRUE(h.Run("wait 10 frames\n"));
    ASSERT_EQ(h.game.switcher->CurrentSphereType, SphereSwitcher::SphereType::TwoColors);
    EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, moves);
    EXPECT_EQ(arrangementOf(h.game.switcher->CurrentSphere->Save()), arrangement);
    EXPECT_GE(h.game.switcher->CurrentSphere->TimeElapsed, playTime) << "the clock goes on from where it stood";
    // One recorded move for each of the two turns made before the backup.
    EXPECT_EQ(h.game.switcher->CurrentSphere->Record.Moves.size(), 2u) << "the game's moves came with it, so its win can be sent";
}

TEST(BackupRestore, ABackupWithoutTheGamesMovesStillRestoresItsSavedGame) {
    std::string file, arrangement;
    {
        ScopedPreferences before;
        GamePrefs::SetTutorial(0, true);
        GamePrefs::SetTutorial(1, true);
        GameHarness h(twoColorsAtOnce());
        ASSERT_TRUE(h.Run(std::string("wait 10 frames\n") + TwoColorTurnDrag));
        arrangement = arrangementOf(h.game.switcher->CurrentSphere->Save());
        ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Pause Settings Button\"\n"
                          "wait 0.5 realtime\npress \"Backup Button\"\n"));
        // As a backup written before the moves were kept.
        file = backup_testing::Resigned(h.backend.files().LastOffered(), [](engine::Json& doc) {
            // Takes out the solve record of each level from 1 to Levels::Count. Resigned then
            // works out a fresh checksum, without which the file would be refused as damaged
            // before the missing records mattered.
            for (int t = 1; t <= Levels::Count; ++t) doc["values"].erase(GamePrefs::SolveRecordKey(t));
        });
        // Resigned gives an empty string when the text does not parse, so this stops the test
        // before it restores nothing.
        ASSERT_FALSE(file.empty());
    }
    ScopedPreferences wiped;
    GameHarness h;
    ASSERT_TRUE(h.Run("wait 10 frames\n"));
    h.backend.files().SetFileToPick(file);
    ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 0.5 realtime\npress \"Restore Button\"\nwait 2 frames\n"));
    EXPECT_EQ(h.game.settingsPanel.backup->MessageText(), "Progress restored.");
    ASSERT_TRUE(h.Run("press \"Settings Done\"\nwait 1 realtime\n"));
    h.game.menu.menu->SelectLevel1();
    h.game.menu.menu->Play();
    ASSERT_TRUE(h.Run("wait 10 frames\n"));
    EXPECT_EQ(arrangementOf(h.game.switcher->CurrentSphere->Save()), arrangement);
    // The arrangement comes back from the saved game alone; with no record in the file, the list
    // of moves starts empty.
    EXPECT_TRUE(h.game.switcher->CurrentSphere->Record.Moves.empty());
}

TEST(BackupRestore, RestoringDuringALevelLeavesItWithoutSavingOverTheRestoredGame) {
    std::string file, arrangement;
    {
        ScopedPreferences before;
        GamePrefs::SetTutorial(0, true);
        GameHarness h(twoColorsAtOnce());
        ASSERT_TRUE(h.Run(std::string("wait 10 frames\n") + TwoColorTurnDrag));
        arrangement = arrangementOf(h.game.switcher->CurrentSphere->Save());
        ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Pause Settings Button\"\n"
                          "wait 0.5 realtime\npress \"Backup Button\"\n"));
        file = h.backend.files().LastOffered();
    }
    ScopedPreferences later;
    GamePrefs::SetTutorial(0, true);
    // The second game is on the same level as the backed-up one, so both compete for the same
    // saved-game entry.
    GameHarness h(twoColorsAtOnce());
    // Three more turns in another game, then the backup restored from its pause menu.
    ASSERT_TRUE(h.Run(std::string("wait 10 frames\n") + TwoColorTurnDrag + TwoColorTurnDrag + TwoColorTurnDrag));
    // The game in play now stands at three turns and the backup at one, so the turn count tells
    // them apart later.
    h.backend.files().SetFileToPick(file);
    ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Pause Settings Button\"\n"
                      "wait 0.5 realtime\npress \"Restore Button\"\nwait 1 realtime\n"));
    EXPECT_EQ(h.game.settingsPanel.backup->MessageText(), "Progress restored.");
    EXPECT_EQ(h.game.switcher->CurrentSphereType, SphereSwitcher::SphereType::None) << "back in the menu";
    // A change of focus is a moment at which a game might save itself. With no sphere in play,
    // nothing may be written over the restored one.
    ASSERT_TRUE(h.Run("focus lost\nfocus gained\n"));
    SphereState saved;
    // Parsed with an assertion, since the comparisons below mean nothing if no valid game was
    // stored.
    ASSERT_TRUE(SphereState::FromJson(GamePrefs::SavedSphere(1), saved));
    // One turn is the backup's count; three would mean that the abandoned game had been saved over
    // it.
    EXPECT_EQ(saved.Rotations, 1);
    EXPECT_EQ(arrangementOf(saved), arrangement);
}
