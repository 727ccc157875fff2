#pragma once
// The player's progress and saved games as one small file they can keep, and that file
// read back. The file is JSON: a format name, its version, the game's version, the
// stored values by key, and a SHA-256 checksum of the rest, so a damaged, cut-off or
// edited file is refused rather than half believed.
//
// What travels: progress and unlocking, saved games and their moves, the settings switches, local bests and
// the rate window's counters. What stays: the leaderboard identity and its registration
// flags (a file passed around must not let someone post as this player; a restored game
// registers afresh under the device's own identity) and the play-session records, which
// describe this process, not the player.
//
// Restoring checks every value by the rules the game reads it with (flags 0 or 1, counts
// and bests in range, saved games that fit their sphere) before anything is written, then
// writes every value of the file in one batch of the store: all of it lands, or none.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/PreferenceValue.h"

struct SphereState;

class ProgressBackup {
public:
    static constexpr const char* FormatName = "zorveks-sphere-backup";
    static constexpr int32_t FormatVersion = 1;
    static constexpr const char* FileName = "Zorvek's Sphere backup.json";
    // A full backup is a few tens of kilobytes; anything far beyond is no backup.
    static constexpr std::size_t MostBytes = 512 * 1024;

    // Whether a saved game fits the sphere of this type (1..3); the reason in `why`.
    using SavedGameCheck = std::function<bool(int sphereType, const SphereState& state, std::string& why)>;

    enum class Refusal {
        None,
        TooLarge,      // bigger than any backup
        NotABackup,    // not JSON, or another kind of file
        Damaged,       // cut off, or changed since it was written (the checksum)
        FromTheFuture, // a later version of the format
        BadValue,      // a value the game would not read, or a key it does not know
        BadSavedGame,  // a saved game that does not fit its sphere
    };

    struct Value {
        std::string Key;
        engine::PreferenceValue Stored;
    };

    // The file's text for what the store holds now.
    static std::string Write();

    // Checks the file; on success `values` holds every backed-up key with the value to
    // store (its default when the file has none). `detail` says what was wrong, for the log.
    static Refusal Read(std::string_view text, const SavedGameCheck& check, std::vector<Value>& values,
                        std::string& detail);

    // Stores the values, in one batch.
    static void Apply(const std::vector<Value>& values);

    // Read, then Apply when nothing was refused; `message` is for the player either way.
    static Refusal Restore(std::string_view text, const SavedGameCheck& check, std::string& message);

    // What the player is told about a refusal.
    static std::string RefusalMessage(Refusal refusal);

    // Every key a backup holds, in the file's order.
    static std::vector<std::string> Keys();

    // The checksum field's value for a document's text without it.
    static std::string Checksum(std::string_view canonicalText);
};
