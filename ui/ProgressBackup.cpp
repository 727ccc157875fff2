/*
 * Turns the stored progress into one JSON text and back, with both directions driven by a single
 * catalogue of keys and the rule for each. Writing copies the catalogued keys that the store holds
 * and adds a checksum. Reading works on the text alone, from size and JSON through format, version
 * and checksum to key names and values; it stops at the first refusal and hands out values only
 * when there was none. Applying checks nothing itself, so its values must come from a read that
 * returned None.
 */
#include "ui/ProgressBackup.h"

#include <bit>
#include <limits>

#include "core/Sphere.h"
#include "core/SolveRecord.h"
#include "core/SphereState.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Sha256.h"
#include "ui/GamePrefs.h"

#ifndef ZS_GAME_VERSION
// A build that defines no version writes "unknown". Reading never looks at "game", so such a file
// restores like any other; only the format version decides.
#define ZS_GAME_VERSION "unknown"
#endif

using engine::Json;
using engine::PlayerPrefs;
using engine::PreferenceValue;

namespace {

// How a key's value is read back and which values the game takes.
enum class Rule { Flag, Count, LastAssembled, BestTime, BestMoves, SavedGame, SolveRecord };

// One entry of the catalogue. A key needs an entry to travel, and a game without that entry
// refuses a file holding the key as BadValue, unless FormatVersion was raised too, since the
// version is checked first.
struct Kept {
    std::string key;
    Rule rule;
    int sphereType = 0;  // saved games: the sphere's type
};

// Rules not named here are whole numbers, BestMoves included. The type chosen here also decides
// which store getter and setter the key gets, so it must match how GamePrefs reads it.
PreferenceValue::Type typeOf(Rule rule) {
    switch (rule) {
    case Rule::BestTime: return PreferenceValue::Type::Float;
    case Rule::SavedGame:
    case Rule::SolveRecord: return PreferenceValue::Type::String;
    default: return PreferenceValue::Type::Int;
    }
}

// The default a reader passes, which a key missing from the file is restored to.
PreferenceValue defaultOf(const Kept& k) {
    // A float is carried in the integer `number` as its bit pattern, not its value: 1.0f is held
    // as 0x3F800000. The three switches named below are on until the player turns them off, so a
    // file without them must restore 1.
    PreferenceValue v;
    v.type = typeOf(k.rule);
    if (k.rule == Rule::BestTime) v.number = std::bit_cast<uint32_t>(GamePrefs::NoBestTime);
    else if (k.rule == Rule::BestMoves) v.number = GamePrefs::NoBestMoves;
    else if (k.key == "TimerOn" || k.key == "SoundOn" || k.key == "MusicOn") v.number = 1;
    return v;
}

// Built once, on first use. Its order is the order of Keys and of the values that Read returns.
const std::vector<Kept>& catalogue() {
    static const std::vector<Kept> kept = [] {
        std::vector<Kept> k;
        k.push_back({"LastAssembledType", Rule::LastAssembled});
        for (int i = 0; i < Levels::TutorialCount; ++i) k.push_back({GamePrefs::TutorialKey(i), Rule::Flag});
        for (int i = 0; i < Levels::Count; ++i) {
            k.push_back({GamePrefs::RegularKey(i), Rule::Flag});
            k.push_back({GamePrefs::RegularPlusKey(i), Rule::Flag});
            k.push_back({GamePrefs::RegularSolvesKey(i), Rule::Count});
            k.push_back({GamePrefs::GlowKey(i), Rule::Flag});
        }
        k.push_back({"Gamemaster", Rule::Flag});
        // Saved games go by sphere type, so this loop runs from 1 to Count where the others run
        // from 0 to Count - 1. The type is kept in the entry because the saved-game check needs
        // it.
        for (int t = 1; t <= Levels::Count; ++t) k.push_back({GamePrefs::SavedSphereKey(t), Rule::SavedGame, t});
        // A backup written before the moves were kept has none: that game's win stays local.
        for (int t = 1; t <= Levels::Count; ++t) k.push_back({GamePrefs::SolveRecordKey(t), Rule::SolveRecord, t});
        for (const char* s : {"ProModeOn", "TimerOn", "SoundOn", "MusicOn"}) k.push_back({s, Rule::Flag});
        for (int i = 0; i < Levels::Count; ++i) {
            // The last level's keys carry no number ("BestTime", "BestMoves"), so the names have
            // to come from GamePrefs and not from a prefix and the index.
            k.push_back({GamePrefs::BestTimeKey(i), Rule::BestTime});
            k.push_back({GamePrefs::BestMovesKey(i), Rule::BestMoves});
        }
        k.push_back({"Rated", Rule::Flag});
        k.push_back({"LevelsCompleted", Rule::Count});
        return k;
    }();
    return kept;
}

// Two lower-case digits a byte, high half first: 0x2f gives '2' (0x2f >> 4) and then 'f' (0x2f &
// 15). The bytes must stay unsigned, or one from 0x80 up would give a negative index.
std::string hex(const std::array<unsigned char, engine::Sha256::Size>& digest) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A value as the game would read it, or false with the reason.
bool readValue(const Kept& k, const Json& json, const ProgressBackup::SavedGameCheck& check, PreferenceValue& out,
               std::string& why, ProgressBackup::Refusal& refusal) {
    // Set ahead for the failures below; only a saved game with text in it changes it. It means
    // nothing when the function returns true.
    refusal = ProgressBackup::Refusal::BadValue;
    out.type = typeOf(k.rule);
    if (k.rule == Rule::BestTime) {
        float f = 0.0f;
        // In these returns the comma operator first stores the reason and then returns false.
        if (!engine::ReadFloat(json, f)) return why = k.key + " is not a number", false;
        // The range is written as a negated test so that NaN fails too: every comparison with NaN
        // is false, so !(...) is true. NoBestTime lies far outside the clock's range and is let
        // through by name, as it stands for no result yet.
        if (f != GamePrefs::NoBestTime && !(f >= 0.0f && f <= Sphere::MaximumTimeElapsed))
            return why = k.key + " holds " + engine::ShortestFloatText(f) + ", no time the clock can show", false;
        out.number = std::bit_cast<uint32_t>(f);
        return true;
    }
    if (k.rule == Rule::SavedGame) {
        std::string text;
        if (!engine::ReadString(json, text)) return why = k.key + " is not a text", false;
        // Empty text means no saved game and is accepted without parsing. Anything else must parse
        // and then pass the caller's check; when no check was given, parsing is the only test.
        if (!text.empty()) {
            refusal = ProgressBackup::Refusal::BadSavedGame;
            SphereState state;
            std::string reason;
            if (!SphereState::FromJson(text, state, &reason)) return why = k.key + " is no saved game: " + reason, false;
            if (check && !check(k.sphereType, state, reason)) return why = k.key + " does not fit its sphere: " + reason, false;
        }
        // The text is kept as it came, not written anew from the parsed state, which served only
        // for checking.
        out.text = std::move(text);
        return true;
    }
    if (k.rule == Rule::SolveRecord) {
        std::string text;
        if (!engine::ReadString(json, text)) return why = k.key + " is not a text", false;
        SolveRecord record;
        std::string reason;
        // Unlike a bad saved game, a bad record of moves is refused as BadValue, and it is not
        // compared with a sphere.
        if (!text.empty() && !SolveRecord::FromJson(text, record, &reason))
            return why = k.key + " is no record of moves: " + reason, false;
        out.text = std::move(text);
        return true;
    }
    int32_t n = 0;
    if (!engine::ReadInt32(json, n)) return why = k.key + " is not a whole number", false;
    bool fine = false;
    // Both ends of each range are allowed: with three levels, a last assembled type of 0 or 3
    // passes and 4 is refused. A rule without a case here leaves `fine` false, so its value is
    // refused.
    switch (k.rule) {
    case Rule::Flag: fine = n == 0 || n == 1; break;
    case Rule::Count: fine = n >= 0; break;
    case Rule::LastAssembled: fine = n >= 0 && n <= Levels::Count; break;
    case Rule::BestMoves: fine = n == GamePrefs::NoBestMoves || (n >= 0 && n <= Sphere::MaximumRotations); break;
    default: break;
    }
    if (!fine) return why = k.key + " holds " + std::to_string(n) + ", which the game never stores", false;
    out.number = n;
    return true;
}

// The way back from the carried form. The cast to 32 bits is needed because bit_cast takes only
// types of equal size.
Json toJson(const PreferenceValue& v) {
    switch (v.type) {
    case PreferenceValue::Type::Float: return engine::JsonFromFloat(std::bit_cast<float>(static_cast<uint32_t>(v.number)));
    case PreferenceValue::Type::String: return Json(v.text);
    default: return Json(static_cast<int32_t>(v.number));
    }
}

} // namespace

std::vector<std::string> ProgressBackup::Keys() {
    std::vector<std::string> keys;
    for (const Kept& k : catalogue()) keys.push_back(k.key);
    return keys;
}

// The prefix and the lower-case digits are part of the text that Read compares, so changing either
// would make existing backups read as damaged.
std::string ProgressBackup::Checksum(std::string_view canonicalText) {
    engine::Sha256 sha;
    sha.Update(canonicalText);
    return "sha256:" + hex(sha.Final());
}

std::string ProgressBackup::Write() {
    Json values = Json::object();
    for (const Kept& k : catalogue()) {
        // A key the store lacks is left out, not written as its default; Read supplies the
        // default. If "MusicOn" was never stored, the file has no such member and restores as 1.
        if (!PlayerPrefs::HasKey(k.key)) continue;
        // The default gives the type that picks the getter, and for whole numbers also the
        // getter's fallback.
        PreferenceValue v = defaultOf(k);
        if (v.type == PreferenceValue::Type::Float)
            v.number = std::bit_cast<uint32_t>(PlayerPrefs::GetFloat(k.key, GamePrefs::NoBestTime));
        else if (v.type == PreferenceValue::Type::String)
            v.text = PlayerPrefs::GetString(k.key, "");
        else
            v.number = PlayerPrefs::GetInt(k.key, static_cast<int32_t>(v.number));
        values[k.key] = toJson(v);
    }
    Json doc = Json::object();
    doc["format"] = FormatName;
    doc["version"] = FormatVersion;
    doc["game"] = ZS_GAME_VERSION;
    doc["values"] = std::move(values);
    // Summed before the checksum member exists and over the compact dump, while the file itself is
    // indented. Read removes the member and dumps the same way, so both places must keep the same
    // DumpJson settings.
    const std::string sum = Checksum(engine::DumpJson(doc));
    doc["checksum"] = sum;
    return engine::DumpJson(doc, 2) + "\n";
}

ProgressBackup::Refusal ProgressBackup::Read(std::string_view text, const SavedGameCheck& check,
                                             std::vector<Value>& values, std::string& detail) {
    // Checked before parsing, so an oversized file costs no parse. Exactly 524288 bytes is still
    // accepted.
    if (text.size() > MostBytes) {
        detail = "the file has " + std::to_string(text.size()) + " bytes";
        return Refusal::TooLarge;
    }
    Json doc;
    std::string why;
    engine::JsonLimits limits;
    limits.MaxBytes = MostBytes;
    // A backup nests only the document and its values; saved games are strings inside it, so their
    // own nesting does not count here.
    limits.MaxDepth = 8;
    if (!engine::ParseJson(text, doc, &why, limits)) {
        // The raw text is searched because there is no parsed document to ask. A file cut off
        // before the format name counts as NotABackup.
        detail = "the file is not JSON: " + why;
        // A backup cut off on its way still starts as one.
        const bool startsAsBackup = text.find(std::string("\"") + FormatName + "\"") != std::string_view::npos;
        return startsAsBackup ? Refusal::Damaged : Refusal::NotABackup;
    }
    std::string format;
    if (!doc.is_object() || !engine::ReadString(doc, "format", format) || format != FormatName) {
        detail = "the file is not a backup of this game";
        return Refusal::NotABackup;
    }
    int32_t version = 0;
    if (!engine::ReadInt32(doc, "version", version) || version < 1) {
        detail = "the backup has no usable version";
        return Refusal::Damaged;
    }
    // Tested before the checksum, so a later format that sums its content differently is reported
    // as newer and not as damaged.
    if (version > FormatVersion) {
        detail = "the backup is of version " + std::to_string(version) + "; this game reads up to " +
                 std::to_string(FormatVersion);
        return Refusal::FromTheFuture;
    }
    std::string sum;
    if (!engine::ReadString(doc, "checksum", sum)) {
        detail = "the backup has no checksum";
        return Refusal::Damaged;
    }
    // The parsed content is dumped again, so a file that was merely indented differently still
    // matches, while a flag changed from 0 to 1 does not.
    Json rest = doc;
    rest.erase("checksum");
    if (Checksum(engine::DumpJson(rest)) != sum) {
        detail = "the backup's checksum does not match its content";
        return Refusal::Damaged;
    }
    const auto it = doc.find("values");
    if (it == doc.end() || !it->is_object()) {
        detail = "the backup holds no values";
        return Refusal::Damaged;
    }
    // An unknown key refuses the whole file, where skipping it would drop its value without a
    // word. "UserID", for one, is not in the catalogue and is refused here.
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        bool known = false;
        for (const Kept& k : catalogue()) known = known || k.key == entry.key();
        if (!known) {
            detail = "the backup holds \"" + entry.key() + "\", which the game does not keep";
            return Refusal::BadValue;
        }
    }
    // Collected apart, so a refusal halfway leaves the caller's `values` as they were.
    std::vector<Value> read;
    for (const Kept& k : catalogue()) {
        // Starts as the default and is replaced only when the file has the key. A restore
        // therefore replaces and does not merge: a file without "BestTime0" resets that best to
        // NoBestTime, even if the device holds one.
        Value v{k.key, defaultOf(k)};
        const auto member = it->find(k.key);
        if (member != it->end()) {
            Refusal refusal = Refusal::None;
            if (!readValue(k, *member, check, v.Stored, detail, refusal)) return refusal;
        }
        read.push_back(std::move(v));
    }
    values = std::move(read);
    return Refusal::None;
}

void ProgressBackup::Apply(const std::vector<Value>& values) {
    // Must live until the loop is done, since it is what joins the separate sets into one write.
    PlayerPrefs::Batch batch;
    for (const Value& v : values) {
        switch (v.Stored.type) {
        case PreferenceValue::Type::Float:
            PlayerPrefs::SetFloat(v.Key, std::bit_cast<float>(static_cast<uint32_t>(v.Stored.number)));
            break;
        case PreferenceValue::Type::String: PlayerPrefs::SetString(v.Key, v.Stored.text); break;
        default: PlayerPrefs::SetInt(v.Key, static_cast<int32_t>(v.Stored.number)); break;
        }
    }
}

// For callers with nothing to do between checking and storing. UIBackupButtons calls Read and
// Apply itself, because its hooks run between and after them.
ProgressBackup::Refusal ProgressBackup::Restore(std::string_view text, const SavedGameCheck& check,
                                                std::string& message) {
    std::vector<Value> values;
    std::string detail;
    const Refusal refusal = Read(text, check, values, detail);
    if (refusal != Refusal::None) {
        engine::Log::Error("The backup was not restored: " + detail + ".");
        message = RefusalMessage(refusal);
        return refusal;
    }
    Apply(values);
    engine::Log::Info("Progress restored from a backup.");
    message = RefusalMessage(Refusal::None);
    return Refusal::None;
}

// The refusals can promise that nothing was changed because they are all decided before Apply.
// There is no default case, so a compiler can warn about a new refusal without a text.
std::string ProgressBackup::RefusalMessage(Refusal refusal) {
    switch (refusal) {
    case Refusal::None: return "Progress restored.";
    case Refusal::TooLarge: return "That file is too large to be a backup. Nothing was changed.";
    case Refusal::NotABackup: return "That file is not a Zorvek's Sphere backup. Nothing was changed.";
    case Refusal::Damaged: return "That backup is damaged or incomplete. Nothing was changed.";
    case Refusal::FromTheFuture: return "That backup is from a newer version of the game. Nothing was changed.";
    case Refusal::BadValue: return "That backup holds progress the game cannot use. Nothing was changed.";
    case Refusal::BadSavedGame: return "A saved game in that backup does not fit its sphere. Nothing was changed.";
    }
    return {};
}
