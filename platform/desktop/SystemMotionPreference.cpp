/*
 * Settles the question in order: the environment variable, then the GNOME setting if its tool is
 * found, and otherwise false.
 */
#include "platform/desktop/SystemMotionPreference.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace desktop {

namespace {

// Tests whether the file can be opened for reading, not whether it can be run. Empty PATH entries
// are skipped.
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir(rest.substr(0, colon));
        if (!dir.empty()) {
            const std::string candidate = dir + "/" + program;
            if (FILE* f = std::fopen(candidate.c_str(), "rb")) {
                std::fclose(f);
                return true;
            }
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace

bool SystemPrefersReducedMotion() {
    // An empty variable counts as unset; a value other than "1" means false.
    if (const char* v = std::getenv("ZS_REDUCED_MOTION"); v && *v) return std::string_view(v) == "1";
    if (!onPath("gsettings")) return false;
    FILE* p = popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r");
    if (!p) return false;
    char line[32] = {};
    const bool read = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    // The line read still ends in a newline, so only its start is compared.
    return read && std::string_view(line).starts_with("false");
}

} // namespace desktop
