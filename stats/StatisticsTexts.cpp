/*
 * Turns raw statistics into display text and whole percents. Nothing here keeps state, so calls
 * need no order. Patterns are filled in one pass, times are rounded once and then split, and both
 * percents share one clamped division.
 */
#include "stats/StatisticsTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/Levels.h"
#include "core/Sphere.h"

namespace {

// Whole percents of a single-precision ratio, truncated toward zero, within 0 to 100:
// counts from the service that contradict each other must not read -50% or 900%.
int percent(long long part, int whole) {
    if (whole == 0) return 0;
    const float value = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
    if (!std::isfinite(value)) return 0;
    // Clamped before the cast, since converting a float outside the range of int is undefined; 4
    // winners of 3 players give about 133 and read 100.
    return static_cast<int>(std::clamp(value, 0.0f, 100.0f));
}

} // namespace

std::string StatisticsTexts::Format(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Anything but {0} or {1}, such as {2}, is copied as it stands. Inserted values are not
        // scanned again.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            out += pattern[i + 1] == '0' ? first : second;
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string StatisticsTexts::SphereLine(int sphere) {
    // An index outside the levels takes the name of the last one.
    const char* name = Levels::At(Levels::Contains(sphere) ? sphere : Levels::Last).TriedName;
    return std::string("Tried to solve ") + name + " Sphere";
}

std::string StatisticsTexts::TimeToString(float time, bool proMode) {
    // No clock counts below zero or past its cap; NaN shows as zero.
    const double shown = std::isnan(time) ? 0.0 : std::clamp(static_cast<double>(time), 0.0, static_cast<double>(Sphere::MaximumTimeElapsed));
    // Rounded before splitting so that a carry reaches the minutes: 59.9996 becomes 60000 ms and
    // reads 01:00, not 00:59.
    const long long ms = static_cast<long long>(shown * 1000.0 + 0.5);
    const long long minutes = ms / 60000;
    const long long seconds = (ms / 1000) % 60;
    const long long millis = ms % 1000;
    char buffer[64];
    if (proMode)
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%03lld", minutes, seconds, millis);
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", minutes, seconds);
    return buffer;
}

std::string StatisticsTexts::GetNumberAddendum(int number) {
    switch (number % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

int StatisticsTexts::SuccessfulPercent(int winners, int players) { return percent(winners, players); }

int StatisticsTexts::SlowerPercent(int winners, int timePlace) {
    // First place skips the formula, which would give a sole winner (1 - 1) / 1 = 0%. Third of 4
    // winners gives 1 / 4, so 25.
    if (timePlace == 1) return 100;
    return percent(static_cast<long long>(winners) - timePlace, winners);
}
