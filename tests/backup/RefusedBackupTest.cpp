// A backup that is damaged, cut off, foreign, from a newer game, or that holds a value the
// game would never store is refused with a message the player understands, and the store
// is left exactly as it was: a restore is never half applied.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Text.h"
#include "session/SphereSwitcher.h"
#include "tests/backup/BackupFixture.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/ProgressBackup.h"
#include "ui/UIBackupButtons.h"

using backup_testing::Resigned;
using backup_testing::Snapshot;
using engine::Json;
using testing_support::GameHarness;
using testing_support::ScopedPreferences;
using testing_support::TwoColorTurnDrag;
using Refusal = ProgressBackup::Refusal;

namespace {

// Makes one good backup through the game's own settings, derives a table of bad ones from it and
// tries to restore them one after another during the same level. A RefusedCase pairs a function
// that builds the bad text with the refusal expected for it. Where the content itself is at fault,
// Resigned supplies a matching checksum, so the refusal must come from the content. After each
// attempt the message must fit the refusal, while the store's Snapshot and the sphere's move count
// must not have changed.
struct RefusedCase {
    const char* name;
    std::function<std::string(const std::string& good)> make;
    Refusal refusal;
};

// Creates the key if the backup lacks it, which is how an identity gets into a file that was
// written without one.
void setValue(Json& doc, const char* key, Json value) { doc["values"][key] = std::move(value); }

// A saved game of the two-colour sphere with one group turned by half a quarter.
std::string halfTurned(const std::string& savedGame) {
    Json game;
    if (!engine::ParseJson(savedGame, game)) return {};
    // A quarter turn is 90 degrees, so 45 leaves the group between two resting places. The rest of
    // the saved game is untouched, so this angle alone is the reason for the refusal.
    game["GroupStates"][0]["Angle"] = 45.0;
    return engine::DumpJson(game);
}

// Each function starts from the same good text, so the rows do not depend on their order. The last
// row adds 600 * 1024 = 614400 spaces, which JSON allows after a document, so only the size is
// wrong there.
std::vector<RefusedCase> cases() {
    return {
        {"ChecksumNotMatching",
         [](const std::string& good) {
             std::string t = good;
             // The text replaced is 19 characters long, quotes and colon included, and so is the
             // new one. The file stays well-formed JSON with one digit changed, and only the
             // checksum can tell.
             t.replace(t.find("\"RegularSolves0\": 4"), 19, "\"RegularSolves0\": 9");
             return t;
         },
         Refusal::Damaged},
        {"CutOff", [](const std::string& good) { return good.substr(0, good.size() / 2); }, Refusal::Damaged},
        {"NotJson", [](const std::string&) { return std::string("my holiday photos\n"); }, Refusal::NotABackup},
        {"AnotherFormat",
         [](const std::string& good) { return Resigned(good, [](Json& d) { d["format"] = "another-game-save"; }); },
         Refusal::NotABackup},
        {"NoChecksum",
         [](const std::string& good) {
             Json d;
             engine::ParseJson(good, d);
             // Resigned cannot produce this case, because it puts a checksum back in.
             d.erase("checksum");
             return engine::DumpJson(d);
         },
         Refusal::Damaged},
        {"NewerVersion", [](const std::string& good) { return Resigned(good, [](Json& d) { d["version"] = 2; }); },
         Refusal::FromTheFuture},
        {"LevelOutOfRange",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "LastAssembledType", 7); }); },
         Refusal::BadValue},
        {"FlagNotZeroOrOne",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "Regular1", 2); }); },
         Refusal::BadValue},
        {"NegativeBestTime",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "BestTime0", -3.0); }); },
         Refusal::BadValue},
        {"MovesBeyondTheCounter",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "BestMoves", 10000); }); },
         Refusal::BadValue},
        {"TextWhereANumberBelongs",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "SoundOn", "off"); }); },
         Refusal::BadValue},
        {"AnIdentitySmuggledIn",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "UserID", "CCCCCCCCCCCCCCC"); }); },
         Refusal::BadValue},
        {"SavedGameNotFittingItsSphere",
         [](const std::string& good) {
             return Resigned(good, [](Json& d) {
                 // The saved game is a JSON text held as a string inside the backup, so it is
                 // taken out, changed and stored as a string again.
                 setValue(d, "SavedSphere1", halfTurned(d["values"]["SavedSphere1"].get<std::string>()));
             });
         },
         Refusal::BadSavedGame},
        {"SavedGameOfAnotherSphere",
         [](const std::string& good) {
             // The game is copied unchanged from sphere 1, where it is valid, to the key of sphere
             // 3, which it does not fit.
             return Resigned(good, [](Json& d) { setValue(d, "SavedSphere3", d["values"]["SavedSphere1"]); });
         },
         Refusal::BadSavedGame},
        {"SavedGameNotJson",
         [](const std::string& good) { return Resigned(good, [](Json& d) { setValue(d, "SavedSphere2", "{\"Segm"); }); },
         Refusal::BadSavedGame},
        {"Huge", [](const std::string& good) { return good + std::string(600 * 1024, ' '); }, Refusal::TooLarge},
    };
}

} // namespace

TEST(RefusedBackup, EachBadFileIsRefusedWithItsMessageAndTheStoreStaysAsItWas) {
    ScopedPreferences prefs;
    GamePrefs::SetTutorial(0, true);
    // The checksum case searches the backup's text for this 4, so the two must change together.
    GamePrefs::SetRegularSolves(0, 4);
    content::GameSceneOptions o;
    o.scrambleTurns = 0;
    o.startLevel = LevelType::TwoColors;
    GameHarness h(o);
    // The turn puts a game of the two-colour sphere into the backup, which the saved-game cases
    // then alter or copy.
    ASSERT_TRUE(h.Run(std::string("wait 10 frames\n") + TwoColorTurnDrag));
    ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\npress \"Pause Settings Button\"\n"
                      "wait 0.5 realtime\npress \"Backup Button\"\n"));
    const std::string good = h.backend.files().LastOffered();
    ASSERT_FALSE(good.empty());
    // What the store holds from here on must survive every refused file.
    GamePrefs::SetRegular(2, true);
    // Written after the backup, this value and the flag before it make the store differ from the
    // good file, so a restore that got through even in part would change the snapshot.
    GamePrefs::SetBestMoves(2, 50);
    const auto before = Snapshot(prefs.store());
    const int sphereMoves = h.game.switcher->CurrentSphere->Rotations;

    for (const RefusedCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string bad = c.make(good);
        // An empty text would mean that the case could not be built, and its refusal would then
        // prove nothing about the intended fault.
        ASSERT_FALSE(bad.empty());
        h.backend.files().SetFileToPick(bad);
        // The settings stay open after a refusal, so the next round presses the button again
        // without going through the menus.
        ASSERT_TRUE(h.Run("press \"Restore Button\"\nwait 1 frames\n"));
        EXPECT_EQ(h.game.settingsPanel.backup->MessageText(), ProgressBackup::RefusalMessage(c.refusal));
        EXPECT_EQ(Snapshot(prefs.store()), before);
        EXPECT_NE(h.game.switcher->CurrentSphere, nullptr) << "the level goes on";
        // The level in play must be left alone too, not restarted or replaced by the refused game.
        EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, sphereMoves);
    }

    // The good file itself is taken, so the refusals above were the changes' doing.
    h.backend.files().SetFileToPick(good);
    ASSERT_TRUE(h.Run("press \"Restore Button\"\nwait 1 frames\n"));
    EXPECT_EQ(h.game.settingsPanel.backup->MessageText(), "Progress restored.");
    // Both values were set after the backup was made, so their absence shows that a restore
    // replaces the stored progress and does not merge the file into it.
    EXPECT_EQ(GamePrefs::Regular(2), 0);
    EXPECT_EQ(GamePrefs::HasBestMoves(2), false);
}

TEST(RefusedBackup, NoFileChosenChangesNothing) {
    ScopedPreferences prefs;
    // Gives the store some progress, so there is something to lose.
    GamePrefs::SetLastAssembledType(2);
    GameHarness h;
    ASSERT_TRUE(h.Run("wait 5 frames\n"));
    // Taken once the game has started, so values written during startup do not count as changes.
    const auto before = Snapshot(prefs.store());
    // No value at all, unlike an empty text, stands for a player who chose no file.
    h.backend.files().SetFileToPick(std::nullopt);
    ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 0.5 realtime\npress \"Restore Button\"\nwait 1 frames\n"));
    EXPECT_EQ(h.game.settingsPanel.backup->MessageText(), "There is no file to restore from.");
    // Having the right text is not enough; the line must also be visible to the player.
    EXPECT_TRUE(h.game.settingsPanel.backupMessage->gameObject().activeInHierarchy());
    EXPECT_EQ(Snapshot(prefs.store()), before);
    // Opened again, the settings no longer speak of it.
    ASSERT_TRUE(h.Run("press \"Settings Done\"\nwait 1 realtime\npress \"Menu Settings Button\"\nwait 0.5 realtime\n"));
    EXPECT_FALSE(h.game.settingsPanel.backupMessage->gameObject().activeInHierarchy());
}
