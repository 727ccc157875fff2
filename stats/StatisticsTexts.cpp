#include "stats/StatisticsTexts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Whole percents of a single-precision ratio, truncated toward zero.
int percent(int part, int whole) {
    if (whole == 0) return 0;
    const float value = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(value);
}

} // namespace

std::string StatisticsTexts::Format(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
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
    const char* name = sphere == 0 ? "Two Color" : sphere == 1 ? "Four Color" : "the Zorvek's";
    return std::string("Tried to solve ") + name + " Sphere";
}

std::string StatisticsTexts::TimeToString(float time, bool proMode) {
    const double scaled = static_cast<double>(time) * 1000.0;
    const long long ms = static_cast<long long>(time < 0.0f ? scaled - 0.5 : scaled + 0.5);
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
    if (timePlace == 1) return 100;
    return percent(winners - timePlace, winners);
}
