#pragma once
// Every value the game keeps between runs: its key, type and default, in one place.
// The keys are what installed games already hold, so their text must never change.
//
// Families are by level index (see core/Levels.h). Saved games are the exception and take
// the level type (index + 1). A flag is an int holding 0 or 1; its setter
// takes a bool so nothing else is ever stored. An index outside a family is a bug in the
// caller: it is logged, reads give the default and nothing is written.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/Levels.h"

class GamePrefs {
public:
    static constexpr float NoBestTime = std::numeric_limits<float>::max();
    static constexpr int32_t NoBestMoves = std::numeric_limits<int32_t>::max();

    // Key text of the suffixed families; empty for an index outside the family.
    static std::string TutorialKey(int levelIndex);          // "Tutorial0", "Tutorial1"
    static std::string RegularKey(int levelIndex);           // "Regular0".."Regular2"
    static std::string RegularPlusKey(int levelIndex);       // "Regular+0".."Regular+2"
    static std::string RegularSolvesKey(int levelIndex);     // "RegularSolves0".."2"
    static std::string GlowKey(int levelIndex);              // "Glow0".."Glow2"
    static std::string SavedSphereKey(int sphereType);       // "SavedSphere1".."3"
    // The moves of the saved game, for the leaderboard's replay (SolveRecord's JSON).
    static std::string SolveRecordKey(int sphereType);       // "SolveRecord1".."3"
    static std::string NewPlayerSentKey(int levelIndex);     // "NewPlayerSent0".."2"
    static std::string BestTimeKey(int levelIndex);          // "BestTime0", "BestTime1", "BestTime"
    static std::string BestMovesKey(int levelIndex);         // "BestMoves0", "BestMoves1", "BestMoves"

    // Progress and unlocking.
    static int32_t LastAssembledType();  // 0: nothing solved yet
    static void SetLastAssembledType(int32_t sphereType);
    // A level without a tutorial reads 1 and is never stored.
    static int32_t Tutorial(int levelIndex);
    static void SetTutorial(int levelIndex, bool finished);
    static bool TutorialPending(int levelIndex);
    static int32_t Regular(int levelIndex);
    static void SetRegular(int levelIndex, bool solved);
    static int32_t RegularPlus(int levelIndex);
    static void SetRegularPlus(int levelIndex, bool solved);
    static int32_t RegularSolves(int levelIndex);
    static void SetRegularSolves(int levelIndex, int32_t count);
    static int32_t Glow(int levelIndex);
    static void SetGlow(int levelIndex, bool on);
    static int32_t Gamemaster();
    static void SetGamemaster(bool on);

    // Play-session records.
    static int32_t LastSphere();
    static void SetLastSphere(int32_t levelIndex);
    static float PlaysessionStartTime();
    static void SetPlaysessionStartTime(float seconds);
    static float PlaysessionTime();
    static void SetPlaysessionTime(float seconds);
    static int32_t BeatPreviousSphere();
    static void SetBeatPreviousSphere(bool solved);

    // Saved games, by sphere type; empty text means no saved game.
    static std::string SavedSphere(int sphereType);
    static void SetSavedSphere(int sphereType, std::string_view json);
    static std::string SolveRecord(int sphereType);
    static void SetSolveRecord(int sphereType, std::string_view json);

    // Settings; the stored value is the feature's state.
    static int32_t ProModeOn();
    static void SetProModeOn(bool on);
    static int32_t TimerOn();
    static void SetTimerOn(bool on);
    static int32_t SoundOn();
    static void SetSoundOn(bool on);
    static int32_t MusicOn();
    static void SetMusicOn(bool on);

    // Comfort and access, keys of their own beside the ones above; all off by default.
    static int32_t MarkingsOn();  // "MarkingsOn": a shape on every piece, one per side colour
    static void SetMarkingsOn(bool on);
    static int32_t HighContrastOn();  // "HighContrastOn": the high-contrast colour set
    static void SetHighContrastOn(bool on);
    // "CameraSpeed": 0 slow, 1 normal (default), 2 fast; anything else reads as normal.
    static constexpr int32_t CameraSlow = 0, CameraNormal = 1, CameraFast = 2;
    static int32_t CameraSpeed();
    static void SetCameraSpeed(int32_t speed);
    // "ReducedMotion": absent until the player chooses, so the system's own wish decides.
    static bool ReducedMotionChosen();
    static int32_t ReducedMotion(bool systemDefault);
    static void SetReducedMotion(bool on);
    static int32_t LargeTextOn();  // "LargeTextOn": every text 1.25 times its size
    static void SetLargeTextOn(bool on);

    // Statistics and identity.
    static std::string UserID();
    static void SetUserID(std::string_view id);
    static int32_t NewPlayerSent(int levelIndex);
    static void SetNewPlayerSent(int levelIndex, bool sent);
    // A stored best no game can record (of another type, NaN, negative, beyond the
    // clock's or the move counter's cap) comes from a damaged store and reads as none.
    static float BestTime(int levelIndex);  // NoBestTime: no result yet
    static void SetBestTime(int levelIndex, float seconds);
    static bool HasBestTime(int levelIndex);
    static int32_t BestMoves(int levelIndex);  // NoBestMoves: no result yet
    static void SetBestMoves(int levelIndex, int32_t moves);
    static bool HasBestMoves(int levelIndex);

    // Rate window.
    static int32_t Rated();
    static void SetRated(bool rated);
    static int32_t LevelsCompleted();
    static void SetLevelsCompleted(int32_t count);
};
