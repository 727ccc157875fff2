/*
 * Builds a sentence from the bests stored in GamePrefs and offers it to one outlet after another.
 * ShareScore supplies the index of the sphere being played to UIShareScore, which gets its words
 * from ShareText. An empty result from ShareText ends the chain before anything is logged or
 * shared. The clipboard is tried when the share sheet declines, and a successful copy raises the
 * note and schedules its hiding.
 */
#include "stats/Share.h"

#include <algorithm>

#include "core/Levels.h"
#include "core/Sphere.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/system/Clipboard.h"
#include "platform/engine/system/ShareSheet.h"
#include "platform/services/Log.h"
#include "stats/PlayedSphere.h"
#include "stats/StatisticsTexts.h"
#include "ui/GamePrefs.h"

namespace {

constexpr const char* Opening = "I just solved ";
constexpr const char* ShortEnding = " Sphere, a unique complicated puzzle, in {0} and {1}!";
constexpr const char* LongEnding = " Sphere, a unique complicated puzzle, in {0} {1} {2} and {3}!";

// The number with its unit, singular whenever the last digit is 1.
std::string counted(long long number, const char* singular, const char* plural) {
    const std::string digits = std::to_string(number);
    return digits + (digits.back() == '1' ? singular : plural);
}

} // namespace

std::optional<std::string> Share::ShareText(int sphere) {
    if (sphere < 0 || sphere >= Levels::Count || !GamePrefs::HasBestTime(sphere)) return std::nullopt;
    const double best = std::clamp(static_cast<double>(GamePrefs::BestTime(sphere)), 0.0, static_cast<double>(Sphere::MaximumTimeElapsed));
    // Adding 0.5 rounds to the nearest millisecond. A best of 83.4 seconds becomes 83400, which
    // splits into 1 minute, 23 seconds and 400 milliseconds. The short form drops the milliseconds
    // without rounding the seconds up.
    const long long ms = static_cast<long long>(best * 1000.0 + 0.5);
    const std::string minutes = counted(ms / 60000, " minute", " minutes");
    const std::string seconds = counted((ms / 1000) % 60, " second", " seconds");
    std::string text = std::string(Opening) + Levels::At(sphere).Label;
    if (GamePrefs::HasBestMoves(sphere) && GamePrefs::ProModeOn() == 1) {
        std::string ending = StatisticsTexts::Format(LongEnding, minutes, seconds);
        // Format fills {0} and {1}; the long form's last two places follow.
        const std::string millis = counted(ms % 1000, " millisecond", " milliseconds");
        const std::string moves = counted(GamePrefs::BestMoves(sphere), " move", " moves");
        // Relies on Format leaving {2} and {3} in the text: if find came back empty-handed,
        // replace would throw. The 3 is the length of the placeholder.
        ending.replace(ending.find("{2}"), 3, millis);
        ending.replace(ending.find("{3}"), 3, moves);
        text += ending;
    } else {
        text += StatisticsTexts::Format(ShortEnding, minutes, seconds);
    }
    return text;
}

std::optional<std::string> Share::UIShareScore(int sphere) {
    std::optional<std::string> text = ShareText(sphere);
    if (!text) return text;
    engine::Log::Info("Share: '" + *text + "'");
    // A phone's share sheet says for itself what happens; the copied note is for the
    // clipboard alone.
    if (engine::ShareSheet::Share(*text)) return text;
    if (engine::Clipboard::SetText(*text) && CopiedNote) {
        CopiedNote->SetActive(true);
        // A hide still pending from an earlier share would cut this one short, so it is cancelled
        // and the full time starts again.
        CancelInvoke("HideCopiedNote");
        engine::GameObject* note = CopiedNote;
        Invoke("HideCopiedNote", [note] { note->SetActive(false); }, CopiedNoteSeconds, engine::TimeBase::Real);
    }
    return text;
}

std::optional<std::string> Share::ShareScore() { return UIShareScore(PlayedSphere::Current().SphereIndex()); }
