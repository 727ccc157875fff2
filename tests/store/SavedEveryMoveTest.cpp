// Every finished move is saved, without the level being left or the app losing focus, so a
// crash or a phone ending the app loses at most the move under way; and the frame does not
// wait for the disk meanwhile.
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDirectory.h"
#include "ui/GamePrefs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using engine::PlayerPrefs;
using engine::PreferencesStore;
using testing_support::GameHarness;
using testing_support::TempDirectory;
using testing_support::TwoColorTurnDrag;

namespace {

// The store the game uses, installed while it lives and outliving the game run.
struct InstalledStore {
    explicit InstalledStore(const std::string& path) : store(path) { PlayerPrefs::SetStore(&store); }
    ~InstalledStore() { PlayerPrefs::SetStore(nullptr); }
    PreferencesStore store;
};

// The moves of the saved game as the file holds it; -1 when it holds none.
int savedMovesInFile(const std::string& path) {
    PreferencesStore witness(path);
    SphereState state;
    const std::string text = witness.GetString("SavedSphere1");
    return !text.empty() && SphereState::FromJson(text, state, nullptr) ? state.Rotations : -1;
}

} // namespace

TEST(SavedEveryMove, EachFinishedMoveReachesTheFileWhileTheLevelIsPlayed) {
    TempDirectory dir;
    const std::string path = dir.File("preferences.sqlite");
    InstalledStore prefs(path);
    GamePrefs::SetTutorial(0, true);  // a regular game: it is saved
    content::GameSceneOptions o;
    o.scrambleTurns = 0;
    o.startLevel = LevelType::TwoColors;
    GameHarness h(o);
    ASSERT_TRUE(h.Run("wait 10 frames\n"));

    ASSERT_TRUE(h.Run(TwoColorTurnDrag));
    ASSERT_EQ(h.game.switcher->CurrentSphere->Rotations, 1);
    prefs.store.Flush();  // the disk has caught up; nothing in the game was told anything
    EXPECT_EQ(savedMovesInFile(path), 1);

    {
        // Another copy of the game holds the file: the move goes on frame by frame all the same.
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(h.Run(TwoColorTurnDrag));
        EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, 2);
        SphereState state;
        ASSERT_TRUE(SphereState::FromJson(GamePrefs::SavedSphere(1), state, nullptr));
        EXPECT_EQ(state.Rotations, 2) << "the game reads its newest save at once";
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    prefs.store.Flush();
    EXPECT_EQ(savedMovesInFile(path), 2);
}
