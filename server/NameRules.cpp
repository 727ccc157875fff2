/*
 * Checks names against fixed ASCII character sets and length limits, comparing characters
 * directly, so the locale has no say in the result.
 */
#include "server/NameRules.h"

namespace leaderboard {
namespace {

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

bool NameRules::IsValidGameName(std::string_view name) {
    if (name.empty() || name.size() > MaxGameName) return false;
    // The name is known not to be empty here, which front and back require.
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (char c : name) {
        if (!(isAlnum(c) || c == ' ' || c == '-' || c == '_' || c == '.' || c == '\'')) return false;
    }
    return true;
}

bool NameRules::IsValidUserName(std::string_view name) {
    if (name.empty() || name.size() > MaxUserName) return false;
    for (char c : name) {
        if (!(isAlnum(c) || c == '-' || c == '_')) return false;
    }
    return true;
}

} // namespace leaderboard
