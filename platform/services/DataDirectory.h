#pragma once
// Where the player's own files live: preferences, log, usage events and settings.
// Chosen, first match wins, from the command line (--data-dir PATH or --data-dir=PATH),
// the environment (ZORVEK_DATA_DIR), $XDG_DATA_HOME/zorveks-sphere, and finally
// ~/.local/share/zorveks-sphere. The folder is created (mode 0700) when first asked for.
#include <string>

namespace engine {

class DataDirectory {
public:
    // Picks up --data-dir from the app's arguments. Returns false (and logs why) when the
    // flag is given without a path; the other ways of choosing the folder still apply then.
    static bool ParseCommandLine(int argc, const char* const* argv);

    // Replaces the command-line choice; an empty path forgets it.
    static void SetOverride(const std::string& path);

    // The chosen folder without touching the disk.
    static std::string Resolve();

    // The chosen folder, created if missing. Failure to create it is logged once per
    // folder; the path is returned anyway so callers report their own file errors.
    static std::string Path();

    static std::string PreferencesFile();
    static std::string LogFile();
    static std::string EventsFile();
    static std::string SettingsFile();

    static constexpr const char* FlagName = "--data-dir";
    static constexpr const char* EnvironmentVariable = "ZORVEK_DATA_DIR";
    static constexpr const char* FolderName = "zorveks-sphere";
};

} // namespace engine
