/*
 * Builds the settings from layers kept apart: the JSON object in file_, and the environment's
 * values in overrides_ and urlButtonOverrides_. Load() fills them, the getters let the overrides
 * win, and the setters change file_ alone, which is what Save() writes. fileWasBroken_ carries
 * Load()'s verdict on an unusable file to the next Save(), which moves that file aside before
 * writing. SetCurrent() publishes one object through an atomic pointer for Current() to hand out.
 */
#include "platform/services/Settings.h"

#include "platform/services/FileWrites.h"
#include "platform/services/LeaderboardKeys.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Load() walks the array because button names are
// not known beforehand and getenv needs a full name.
extern char** environ;

namespace engine {
namespace {

// Load() and DescribeForLog() go through this list, so a new Key must be added here as well as to
// both switches; otherwise its environment variable is not read and the log omits it.
constexpr Settings::Key AllKeys[] = {
    Settings::Key::InterstitialAdUnitId, Settings::Key::BannerAdUnitId,
    Settings::Key::StoreRatingLink,      Settings::Key::LeaderboardUrl,
    Settings::Key::LeaderboardApiKey,    Settings::Key::LeaderboardSecretKey,
    Settings::Key::AnalyticsCollectorUrl, Settings::Key::AdCatalogueUrl,
};

// Decides both which environment values must be well-formed keys and which values the log shows
// only as set or not set.
bool isSecret(Settings::Key key) {
    return key == Settings::Key::LeaderboardApiKey || key == Settings::Key::LeaderboardSecretKey;
}

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Quoted and escaped, so a stray newline in a value cannot forge a log line.
std::string jsonQuoted(const std::string& text) { return DumpJson(Json(text)); }

// Only the pointer is atomic; the Settings object behind it has no lock of its own.
std::atomic<Settings*> current{nullptr};

// Settings are a few lines; anything this big is not ours and is not read.
constexpr size_t MaxFileBytes = 1024 * 1024;

// A kill between writing a new file and renaming it over the old leaves the new one behind.
void removeUnfinishedSaves(const std::string& path) {
    std::filesystem::path target(path);
    // A bare file name has an empty parent path, which cannot be listed, so the current folder
    // stands in.
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    // Must match the template Save() gives to mkstemp. For settings.json the prefix has 18
    // characters, so only names of exactly 24 are considered.
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters, nothing else: a player's own copies are left alone.
        if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
        // A separate error code, so that one file that cannot be removed does not end the loop,
        // which stops on ec.
        std::error_code removed;
        if (it->is_regular_file(removed) && std::filesystem::remove(it->path(), removed)) {
            Log::Info("Removed " + it->path().string() + ", a settings file an earlier run did not finish.");
        }
    }
}

// The file holds the leaderboard's secret key: only the player may read it.
void makePrivate(const std::string& path, mode_t mode) {
    char octal[8], now[8];
    // Masking only takes rights away: 0644 becomes 0600, and a read-only 0444 becomes 0400 without
    // gaining write access.
    const mode_t privateMode = mode & 0600;
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    std::snprintf(now, sizeof now, "%04o", static_cast<unsigned>(privateMode));
    if (::chmod(path.c_str(), privateMode) == 0) {
        Log::Info("The settings file " + path + " could be read by other users (mode " + octal +
                  "); it holds secret keys, so it is now private (mode " + now + ").");
    } else {
        Log::Error("The settings file " + path + " holds secret keys and can be read by other users (mode " +
                   octal + "), and it could not be made private (" + std::strerror(errno) +
                   "); run: chmod 600 " + path);
    }
}

} // namespace

// These names are the file's format: changing one leaves the value stored under the old name
// unread. The switch has no default, so compilers can warn about a Key without a case.
const char* Settings::FileKey(Key key) {
    switch (key) {
        case Key::InterstitialAdUnitId: return "interstitialAdUnitId";
        case Key::BannerAdUnitId: return "bannerAdUnitId";
        case Key::StoreRatingLink: return "storeRatingLink";
        case Key::LeaderboardUrl: return "leaderboardUrl";
        case Key::LeaderboardApiKey: return "leaderboardApiKey";
        case Key::LeaderboardSecretKey: return "leaderboardSecretKey";
        case Key::AnalyticsCollectorUrl: return "analyticsCollectorUrl";
        case Key::AdCatalogueUrl: return "adCatalogueUrl";
    }
    return "";
}

const char* Settings::EnvironmentVariable(Key key) {
    switch (key) {
        case Key::InterstitialAdUnitId: return "ZORVEK_INTERSTITIAL_AD_UNIT_ID";
        case Key::BannerAdUnitId: return "ZORVEK_BANNER_AD_UNIT_ID";
        case Key::StoreRatingLink: return "ZORVEK_STORE_RATING_LINK";
        case Key::LeaderboardUrl: return "ZORVEK_LEADERBOARD_URL";
        case Key::LeaderboardApiKey: return "ZORVEK_LEADERBOARD_API_KEY";
        case Key::LeaderboardSecretKey: return "ZORVEK_LEADERBOARD_SECRET_KEY";
        case Key::AnalyticsCollectorUrl: return "ZORVEK_ANALYTICS_URL";
        case Key::AdCatalogueUrl: return "ZORVEK_AD_CATALOGUE_URL";
    }
    return "";
}

Settings Settings::Load(const std::string& path) {
    Settings settings;
    settings.path_ = path;
    removeUnfinishedSaves(path);

    struct stat st {};
    const bool present = ::stat(path.c_str(), &st) == 0;
    // The mask 077 covers all group and other rights. Only regular files are changed, so a path
    // that names a folder or device keeps its mode.
    if (present && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) makePrivate(path, st.st_mode);
    std::ifstream in(path, std::ios::binary);
    if (in && present && st.st_size > static_cast<off_t>(MaxFileBytes)) {
        Log::Error("The settings file " + path + " is " + std::to_string(st.st_size / (1024 * 1024)) +
                   " MB, far more than settings take (at most " + std::to_string(MaxFileBytes / 1024) +
                   " KB); using empty settings.");
        settings.fileWasBroken_ = true;
    } else if (in) {
        std::string text(std::min<size_t>(present ? static_cast<size_t>(st.st_size) : 0, MaxFileBytes), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // The buffer was sized from stat; if fewer bytes arrive, the unused zero bytes must go
        // before parsing.
        text.resize(static_cast<size_t>(in.gcount()));
        Json parsed;
        std::string error;
        // Valid JSON such as an array is refused too, because the lookups by key and the setters
        // need an object. In that case the parser may have left no error text, so the message
        // supplies its own.
        if (!ParseJson(text, parsed, &error) || !parsed.is_object()) {
            const std::string why = error.empty() ? "it is not a JSON object" : error;
            Log::Error("The settings file " + path + " could not be read (" + why + "); using empty settings.");
            settings.fileWasBroken_ = true;
        } else {
            settings.file_ = std::move(parsed);
        }
    } else if (present) {
        Log::Error("The settings file " + path + " could not be opened (" + std::strerror(errno) +
                   "); using empty settings.");
    }

    // This pass only reports. A value of the wrong type stays in file_, where Get() passes over it
    // and Save() writes it back unless Set() has replaced it.
    for (Key key : AllKeys) {
        auto it = settings.file_.find(FileKey(key));
        if (it != settings.file_.end() && !it->is_string()) {
            Log::Error(std::string("The setting \"") + FileKey(key) + "\" in " + path +
                       " should be text; it is ignored.");
        }
    }
    auto buttons = settings.file_.find(UrlButtonsFileKey);
    if (buttons != settings.file_.end()) {
        if (!buttons->is_object()) {
            Log::Error(std::string("The setting \"") + UrlButtonsFileKey + "\" in " + path +
                       " should map button names to links; it is ignored.");
        } else {
            for (auto& [name, link] : buttons->items()) {
                if (!link.is_string()) {
                    Log::Error("The link of the URL button \"" + name + "\" in " + path +
                               " should be text; it is ignored.");
                }
            }
        }
    }

    for (Key key : AllKeys) {
        const char* value = std::getenv(EnvironmentVariable(key));
        // An empty variable counts as unset, so it cannot blank out a value from the file.
        if (!value || !*value) continue;
        // A key that cannot be one would only end in fresh keys written over the file's.
        if (isSecret(key) && !LeaderboardKeys::IsWellFormed(value)) {
            Log::Error(std::string("The environment variable ") + EnvironmentVariable(key) +
                       " is not a leaderboard key (64 hexadecimal characters, lower case); it is ignored and "
                       "the settings file's key stays in force.");
            continue;
        }
        settings.overrides_[key] = value;
    }
    const std::string prefix = UrlButtonEnvironmentPrefix;
    for (char** env = environ; env && *env; ++env) {
        std::string entry = *env;
        if (entry.rfind(prefix, 0) != 0) continue;
        // The first equals sign ends the name, so a link with further equals signs in its query
        // stays whole.
        auto eq = entry.find('=');
        // Skips entries with no button name after the prefix or with an empty link.
        if (eq == std::string::npos || eq == prefix.size() || eq + 1 == entry.size()) continue;
        // Upper-casing makes variables that differ only in case share one entry, where the later
        // one in the environment wins.
        settings.urlButtonOverrides_[upper(entry.substr(prefix.size(), eq - prefix.size()))] =
            entry.substr(eq + 1);
    }
    return settings;
}

std::string Settings::Get(Key key) const {
    auto o = overrides_.find(key);
    if (o != overrides_.end()) return o->second;
    auto it = file_.find(FileKey(key));
    // A value that is not a string reads as unset instead of making the conversion throw.
    if (it != file_.end() && it->is_string()) return it->get<std::string>();
    return {};
}

bool Settings::IsOverridden(Key key) const { return overrides_.count(key) != 0; }

std::map<std::string, std::string> Settings::UrlButtonLinks() const {
    std::map<std::string, std::string> links;
    auto buttons = file_.find(UrlButtonsFileKey);
    if (buttons != file_.end() && buttons->is_object()) {
        for (auto& [name, link] : buttons->items()) {
            if (link.is_string()) links[name] = link.get<std::string>();
        }
    }
    for (auto& [upperName, link] : urlButtonOverrides_) {
        bool matched = false;
        // The search goes on after a match because the file's names are case-sensitive: with both
        // "Mail" and "mail" present, an override for MAIL replaces both links.
        for (auto& [name, existing] : links) {
            if (upper(name) == upperName) {
                existing = link;
                matched = true;
            }
        }
        // With no such button in the file, an override for MAIL adds "mail".
        if (!matched) links[lower(upperName)] = link;
    }
    return links;
}

std::string Settings::UrlButtonLink(const std::string& name) const {
    auto links = UrlButtonLinks();
    // Unlike the overrides, this lookup is case-sensitive: the name must be spelled as in the
    // file, or in lower case if only the environment supplies it.
    auto it = links.find(name);
    return it == links.end() ? std::string() : it->second;
}

// Changes memory only; the value reaches the disk with the next Save(). Get() still returns the
// override if there is one.
void Settings::Set(Key key, const std::string& value) { file_[FileKey(key)] = value; }

void Settings::SetUrlButtonLink(const std::string& name, const std::string& link) {
    Json& buttons = file_[UrlButtonsFileKey];
    // A missing entry arrives here as null and becomes an object. An entry of another type is
    // replaced as well, since a link cannot be added to it by name.
    if (!buttons.is_object()) buttons = Json::object();
    buttons[name] = link;
}

bool Settings::Save() {
    if (path_.empty()) {
        Log::Error("The settings could not be saved: no settings file was chosen.");
        return false;
    }
    auto fail = [&](const std::string& why) {
        Log::Error("The settings could not be saved to " + path_ + " (" + why + ").");
        return false;
    };

    // Keep what the player had, even if it was unreadable.
    if (fileWasBroken_) {
        std::string aside = path_ + ".broken-" + FileTimestamp();
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            Log::Error("The unreadable settings file was kept as " + aside + ".");
        } else if (errno != ENOENT) {
            return fail(std::string("the unreadable old file could not be moved aside: ") +
                        std::strerror(errno));
        }
        // Cleared only once the old file is out of the way: a failed attempt is repeated by the
        // next Save(), while later saves do not move a good file aside.
        fileWasBroken_ = false;
    }

    std::filesystem::path target(path_);
    std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    // The temporary file sits in the target's own folder because rename replaces a file atomically
    // only within one file system.
    std::string tmpl = (dir / (target.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp writes the chosen name over the six X characters, so it needs a writable,
    // zero-terminated buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());  // creates the file 0600
    if (fd < 0) return fail(std::strerror(errno));
    const std::string tmpPath = name.data();

    std::string text = DumpJson(file_, 2) + "\n";
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text);
    // Saved at once, because close and unlink may change errno before the failure is reported.
    int savedErrno = errno;
    // The contents must be on the disk before the rename; otherwise a power cut could leave the
    // new name pointing at an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) savedErrno = errno;
    ::close(fd);
    // After a failed write the rename is not attempted, so the old file stays in place and only
    // the temporary one is deleted.
    if (!ok || std::rename(tmpPath.c_str(), path_.c_str()) != 0) {
        if (ok) savedErrno = errno;
        ::unlink(tmpPath.c_str());
        return fail(std::strerror(savedErrno));
    }
    // The rename itself must reach the disk too.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // Failing to open the folder does not fail the save, as the new file is already in place by
    // now.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string Settings::DescribeForLog() const {
    std::string line = "Settings";
    if (!path_.empty()) line += " from " + path_;
    line += ":";
    bool first = true;
    for (Key key : AllKeys) {
        // Get() returns the value in force, so the line shows what the game uses, which may differ
        // from the file.
        std::string value = Get(key);
        line += first ? " " : ", ";
        first = false;
        line += FileKey(key);
        line += " ";
        if (isSecret(key)) {
            line += value.empty() ? "not set" : "set";
        } else {
            line += value.empty() ? "not set" : jsonQuoted(value);
        }
        if (IsOverridden(key)) line += " (from the environment)";
    }
    line += ", URL buttons:";
    auto links = UrlButtonLinks();
    if (links.empty()) line += " none";
    first = true;
    for (auto& [name, link] : links) {
        line += first ? " " : ", ";
        first = false;
        // Names are quoted like the links, since they too come from the file or the environment
        // and may hold line breaks.
        line += jsonQuoted(name) + " " + jsonQuoted(link);
    }
    line += ".";
    return line;
}

// Passing null brings back the empty settings.
void Settings::SetCurrent(Settings* settings) { current.store(settings); }

Settings& Settings::Current() {
    // One shared object without a path: values set on it last for the run, but Save() on it logs
    // an error and returns false.
    static Settings empty;
    Settings* s = current.load();
    return s ? *s : empty;
}

} // namespace engine
