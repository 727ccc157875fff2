/*
 * Chooses the folder for the player's files and creates it on demand. Resolve() works through the
 * sources in order of precedence on each call, Path() adds the creation of the folder, and the
 * file getters append a name to Path(). The command-line choice and the set of folders whose
 * failure was already logged are shared process-wide behind one mutex, so ParseCommandLine has to
 * run before the first file path is asked for if the flag is to affect it.
 */
#include "platform/services/DataDirectory.h"

#include "platform/services/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

struct DataDirectoryState {
    std::mutex mutex;
    std::string flagPath;
    std::set<std::string> reportedFailures;
};

DataDirectoryState& state() {
    static DataDirectoryState s;
    return s;
}

// Makes the path independent of later changes of working directory and folds dots: "data/../x"
// seen from /home/u becomes /home/u/x. If the working directory cannot be read, the path is
// returned as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Tries HOME, then the user's passwd entry, and settles for the current directory, so the result
// is never empty unless that entry's own folder is.
std::string homeDirectory() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return ".";
}

// Like mkdir -p, but every folder it makes is private to the player.
bool makeDirectories(const std::string& path, std::string& error) {
    std::filesystem::path p(path);
    std::filesystem::path current;
    // Grows the path one part at a time: /a/b gives "/", which is skipped, then /a and /a/b.
    for (const auto& part : p) {
        current /= part;
        const std::string s = current.string();
        if (s.empty() || s == "/") continue;
        // Creating first and looking afterwards leaves no gap in which another process could make
        // the folder and cause a false failure. The mode applies to new folders only; existing
        // ones keep theirs.
        if (::mkdir(s.c_str(), 0700) == 0) continue;
        if (errno == EEXIST) {
            struct stat st {};
            // stat() follows symbolic links, so a link to a folder is accepted.
            if (::stat(s.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            error = s + " exists and is not a folder";
            return false;
        }
        error = s + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string inDirectory(const char* file) {
    return (std::filesystem::path(DataDirectory::Path()) / file).string();
}

} // namespace

bool DataDirectory::ParseCommandLine(int argc, const char* const* argv) {
    const std::string flag = FlagName;
    const std::string withEquals = flag + "=";
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        std::string arg = argv[i];
        std::string value;
        if (arg == flag) {
            // Stops at once, but an override set by an earlier valid flag remains in force.
            if (i + 1 >= argc || !argv[i + 1] || argv[i + 1][0] == '\0') {
                Log::Error("The option --data-dir needs a folder after it; using the default data folder.");
                return false;
            }
            // Steps past the value so the loop does not examine it as an option. When the flag is
            // repeated, the last one wins.
            value = argv[++i];
        } else if (arg.rfind(withEquals, 0) == 0) {
            value = arg.substr(withEquals.size());
            if (value.empty()) {
                Log::Error("The option --data-dir= needs a folder after it; using the default data folder.");
                return false;
            }
        } else {
            continue;
        }
        SetOverride(value);
    }
    return true;
}

void DataDirectory::SetOverride(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.flagPath = path.empty() ? std::string() : absolute(path);
}

std::string DataDirectory::Resolve() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.flagPath.empty()) return s.flagPath;
    }
    std::string fromEnv = environment(EnvironmentVariable);
    if (!fromEnv.empty()) return absolute(fromEnv);
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return (std::filesystem::path(xdg) / FolderName).lexically_normal().string();
    }
    return (std::filesystem::path(homeDirectory()) / ".local" / "share" / FolderName)
        .lexically_normal()
        .string();
}

std::string DataDirectory::Path() {
    std::string path = Resolve();
    std::string error;
    if (!makeDirectories(path, error)) {
        auto& s = state();
        bool first;
        {
            std::lock_guard lock(s.mutex);
            // insert() reports true only the first time this path fails, which limits the log to
            // one message per folder.
            first = s.reportedFailures.insert(path).second;
        }
        if (first) Log::Error("Could not create the data folder " + path + " (" + error + ").");
    }
    return path;
}

std::string DataDirectory::PreferencesFile() { return inDirectory("preferences.sqlite"); }
std::string DataDirectory::LogFile() { return inDirectory("zorveks-sphere.log"); }
std::string DataDirectory::EventsFile() { return inDirectory("events.jsonl"); }
std::string DataDirectory::SettingsFile() { return inDirectory("settings.json"); }

} // namespace engine
