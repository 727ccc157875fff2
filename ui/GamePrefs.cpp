/*
 * Gives each stored value of the game its key and default in PlayerPrefs. Values kept per level or
 * sphere type build their key from a prefix and a number, and a number out of range yields an
 * empty key. The small helpers turn an empty key into the default on reading and into nothing on
 * writing, so a bad index never reaches the store. Some getters also check what was stored and
 * fall back when it is out of range.
 */
#include "ui/GamePrefs.h"

#include "core/Sphere.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

// Prefix and decimal index, no separator: "Tutorial" and 1 give "Tutorial1".
std::string suffixed(const char* prefix, int index, int first, int count) {
    // The range runs from first up to, but not including, first + count. With first 1, as for
    // saved spheres, 0 is refused and Levels::Count itself is accepted.
    if (index < first || index >= first + count) {
        engine::Log::Error(std::string("No stored value \"") + prefix + "\" exists for " +
                           std::to_string(index) + "; the default is used and nothing is stored.");
        // The empty string stands for "no key"; the helpers below have to test for it before they
        // call PlayerPrefs.
        return {};
    }
    return prefix + std::to_string(index);
}

int32_t flag(bool on) { return on ? 1 : 0; }

int32_t getInt(const std::string& key, int32_t fallback) {
    return key.empty() ? fallback : PlayerPrefs::GetInt(key, fallback);
}
float getFloat(const std::string& key, float fallback) {
    return key.empty() ? fallback : PlayerPrefs::GetFloat(key, fallback);
}
std::string getString(const std::string& key) { return key.empty() ? std::string() : PlayerPrefs::GetString(key, ""); }
void setInt(const std::string& key, int32_t value) {
    if (!key.empty()) PlayerPrefs::SetInt(key, value);
}
void setFloat(const std::string& key, float value) {
    if (!key.empty()) PlayerPrefs::SetFloat(key, value);
}
void setString(const std::string& key, std::string_view value) {
    if (!key.empty()) PlayerPrefs::SetString(key, value);
}
bool hasKey(const std::string& key) { return !key.empty() && PlayerPrefs::HasKey(key); }

// The eight-colour sphere's bests were stored without a suffix from the start.
std::string bestKey(const char* prefix, int levelIndex) {
    // Tested before the range check, so this level gets the bare "BestTime" while index 2, if it
    // is another level, gets "BestTime2". Adding a suffix here would lose the bests already
    // stored.
    if (levelIndex == Levels::Index(LevelType::EightColors)) return prefix;
    return suffixed(prefix, levelIndex, 0, Levels::Count);
}

// Contains comes first, so HasTutorial is asked only about real levels. An index outside them
// gives false and goes on to suffixed, which logs it.
bool withoutTutorial(int levelIndex) { return Levels::Contains(levelIndex) && !Levels::HasTutorial(levelIndex); }

} // namespace

std::string GamePrefs::TutorialKey(int i) { return suffixed("Tutorial", i, 0, Levels::TutorialCount); }
std::string GamePrefs::RegularKey(int i) { return suffixed("Regular", i, 0, Levels::Count); }
// The plus sign is part of the key: 1 gives "Regular+1", apart from "Regular1".
std::string GamePrefs::RegularPlusKey(int i) { return suffixed("Regular+", i, 0, Levels::Count); }
std::string GamePrefs::RegularSolvesKey(int i) { return suffixed("RegularSolves", i, 0, Levels::Count); }
std::string GamePrefs::GlowKey(int i) { return suffixed("Glow", i, 0, Levels::Count); }
// Sphere types count from 1 where level indices count from 0, so the two must not be mixed up when
// calling these.
std::string GamePrefs::SavedSphereKey(int type) { return suffixed("SavedSphere", type, 1, Levels::Count); }
std::string GamePrefs::SolveRecordKey(int type) { return suffixed("SolveRecord", type, 1, Levels::Count); }
std::string GamePrefs::NewPlayerSentKey(int i) { return suffixed("NewPlayerSent", i, 0, Levels::Count); }
std::string GamePrefs::BestTimeKey(int i) { return bestKey("BestTime", i); }
std::string GamePrefs::BestMovesKey(int i) { return bestKey("BestMoves", i); }

int32_t GamePrefs::LastAssembledType() { return PlayerPrefs::GetInt("LastAssembledType", 0); }
void GamePrefs::SetLastAssembledType(int32_t t) { PlayerPrefs::SetInt("LastAssembledType", t); }
// A level without a tutorial reads as done, so it is never pending.
int32_t GamePrefs::Tutorial(int i) { return withoutTutorial(i) ? 1 : getInt(TutorialKey(i), 0); }
void GamePrefs::SetTutorial(int i, bool on) {
    // For a level without a tutorial the write is dropped silently, with no error logged, as its
    // state is fixed at done.
    if (!withoutTutorial(i)) setInt(TutorialKey(i), flag(on));
}
// Only a stored or default 0 is pending. An index outside the levels also reads 0, so callers
// should pass a real level.
bool GamePrefs::TutorialPending(int i) { return Tutorial(i) == 0; }
int32_t GamePrefs::Regular(int i) { return getInt(RegularKey(i), 0); }
void GamePrefs::SetRegular(int i, bool on) { setInt(RegularKey(i), flag(on)); }
int32_t GamePrefs::RegularPlus(int i) { return getInt(RegularPlusKey(i), 0); }
void GamePrefs::SetRegularPlus(int i, bool on) { setInt(RegularPlusKey(i), flag(on)); }
int32_t GamePrefs::RegularSolves(int i) { return getInt(RegularSolvesKey(i), 0); }
void GamePrefs::SetRegularSolves(int i, int32_t n) { setInt(RegularSolvesKey(i), n); }
int32_t GamePrefs::Glow(int i) { return getInt(GlowKey(i), 0); }
void GamePrefs::SetGlow(int i, bool on) { setInt(GlowKey(i), flag(on)); }
int32_t GamePrefs::Gamemaster() { return PlayerPrefs::GetInt("Gamemaster", 0); }
void GamePrefs::SetGamemaster(bool on) { PlayerPrefs::SetInt("Gamemaster", flag(on)); }

int32_t GamePrefs::LastSphere() { return PlayerPrefs::GetInt("LastSphere", 0); }
void GamePrefs::SetLastSphere(int32_t i) { PlayerPrefs::SetInt("LastSphere", i); }
float GamePrefs::PlaysessionStartTime() { return PlayerPrefs::GetFloat("PlaysessionStartTime", 0.0f); }
void GamePrefs::SetPlaysessionStartTime(float s) { PlayerPrefs::SetFloat("PlaysessionStartTime", s); }
float GamePrefs::PlaysessionTime() { return PlayerPrefs::GetFloat("PlaysessionTime", 0.0f); }
void GamePrefs::SetPlaysessionTime(float s) { PlayerPrefs::SetFloat("PlaysessionTime", s); }
int32_t GamePrefs::BeatPreviousSphere() { return PlayerPrefs::GetInt("BeatPreviousSphere", 0); }
void GamePrefs::SetBeatPreviousSphere(bool on) { PlayerPrefs::SetInt("BeatPreviousSphere", flag(on)); }

// Nothing stored and a type out of range both read as an empty string; only the latter is logged.
std::string GamePrefs::SavedSphere(int type) { return getString(SavedSphereKey(type)); }
void GamePrefs::SetSavedSphere(int type, std::string_view json) { setString(SavedSphereKey(type), json); }
std::string GamePrefs::SolveRecord(int type) { return getString(SolveRecordKey(type)); }
void GamePrefs::SetSolveRecord(int type, std::string_view json) { setString(SolveRecordKey(type), json); }

int32_t GamePrefs::ProModeOn() { return PlayerPrefs::GetInt("ProModeOn", 0); }
void GamePrefs::SetProModeOn(bool on) { PlayerPrefs::SetInt("ProModeOn", flag(on)); }
// The timer, sound and music default to 1, so they are on until the player turns them off.
int32_t GamePrefs::TimerOn() { return PlayerPrefs::GetInt("TimerOn", 1); }
void GamePrefs::SetTimerOn(bool on) { PlayerPrefs::SetInt("TimerOn", flag(on)); }
int32_t GamePrefs::SoundOn() { return PlayerPrefs::GetInt("SoundOn", 1); }
void GamePrefs::SetSoundOn(bool on) { PlayerPrefs::SetInt("SoundOn", flag(on)); }
int32_t GamePrefs::MusicOn() { return PlayerPrefs::GetInt("MusicOn", 1); }
void GamePrefs::SetMusicOn(bool on) { PlayerPrefs::SetInt("MusicOn", flag(on)); }

std::string GamePrefs::UserID() { return PlayerPrefs::GetString("UserID", ""); }
void GamePrefs::SetUserID(std::string_view id) { PlayerPrefs::SetString("UserID", id); }
int32_t GamePrefs::NewPlayerSent(int i) { return getInt(NewPlayerSentKey(i), 0); }
void GamePrefs::SetNewPlayerSent(int i, bool on) { setInt(NewPlayerSentKey(i), flag(on)); }
float GamePrefs::BestTime(int i) {
    const float t = getFloat(BestTimeKey(i), NoBestTime);
    // Both ends are allowed. A NaN fails both comparisons and so reads as no best time too.
    return t >= 0.0f && t <= Sphere::MaximumTimeElapsed ? t : NoBestTime;
}
// Stored as given; the range is applied on reading, so a value outside it is kept but never
// reported.
void GamePrefs::SetBestTime(int i, float s) { setFloat(BestTimeKey(i), s); }
// The key alone is not enough: a stored time outside the range counts as none. The key is tested
// first, so a level without one is settled without reading a value.
bool GamePrefs::HasBestTime(int i) { return hasKey(BestTimeKey(i)) && BestTime(i) != NoBestTime; }
int32_t GamePrefs::BestMoves(int i) {
    const int32_t n = getInt(BestMovesKey(i), NoBestMoves);
    // The same rule as for times: 0 and MaximumRotations are accepted, while -1 or one move more
    // reads as NoBestMoves.
    return n >= 0 && n <= Sphere::MaximumRotations ? n : NoBestMoves;
}
void GamePrefs::SetBestMoves(int i, int32_t n) { setInt(BestMovesKey(i), n); }
bool GamePrefs::HasBestMoves(int i) { return hasKey(BestMovesKey(i)) && BestMoves(i) != NoBestMoves; }

int32_t GamePrefs::Rated() { return PlayerPrefs::GetInt("Rated", 0); }
void GamePrefs::SetRated(bool on) { PlayerPrefs::SetInt("Rated", flag(on)); }
int32_t GamePrefs::LevelsCompleted() { return PlayerPrefs::GetInt("LevelsCompleted", 0); }
void GamePrefs::SetLevelsCompleted(int32_t n) { PlayerPrefs::SetInt("LevelsCompleted", n); }

// Any stored value but 1 reads as off, so a stray 2 gives 0. The older switches above, such as
// SoundOn, return the stored number unchanged.
int32_t GamePrefs::MarkingsOn() { return PlayerPrefs::GetInt("MarkingsOn", 0) == 1 ? 1 : 0; }
void GamePrefs::SetMarkingsOn(bool on) { PlayerPrefs::SetInt("MarkingsOn", flag(on)); }
int32_t GamePrefs::HighContrastOn() { return PlayerPrefs::GetInt("HighContrastOn", 0) == 1 ? 1 : 0; }
void GamePrefs::SetHighContrastOn(bool on) { PlayerPrefs::SetInt("HighContrastOn", flag(on)); }
int32_t GamePrefs::CameraSpeed() {
    const int32_t v = PlayerPrefs::GetInt("CameraSpeed", CameraNormal);
    // Checked on reading as well as on writing, so callers get one of the three speeds whatever
    // the store holds.
    return v == CameraSlow || v == CameraFast ? v : CameraNormal;
}
void GamePrefs::SetCameraSpeed(int32_t speed) {
    PlayerPrefs::SetInt("CameraSpeed", speed == CameraSlow || speed == CameraFast ? speed : CameraNormal);
}
// Tells a choice made by the player from the system's setting, which ReducedMotion alone cannot
// show.
bool GamePrefs::ReducedMotionChosen() { return PlayerPrefs::HasKey("ReducedMotion"); }
int32_t GamePrefs::ReducedMotion(bool systemDefault) {
    // The system's setting counts only while nothing is stored, and reading does not store it.
    // With the system at true the result is 1 until the player stores 0, and 0 from then on.
    return PlayerPrefs::GetInt("ReducedMotion", flag(systemDefault)) == 1 ? 1 : 0;
}
// Storing off is a choice too: the key then exists and the system's setting no longer counts.
void GamePrefs::SetReducedMotion(bool on) { PlayerPrefs::SetInt("ReducedMotion", flag(on)); }
// Off by default, and like the markings on only for an exact 1.
int32_t GamePrefs::LargeTextOn() { return PlayerPrefs::GetInt("LargeTextOn", 0) == 1 ? 1 : 0; }
void GamePrefs::SetLargeTextOn(bool on) { PlayerPrefs::SetInt("LargeTextOn", flag(on)); }
