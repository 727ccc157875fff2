/*
 * Checks a link and passes it to the installed handler or, without one, to an xdg-open child
 * process; in a browser build the page opens it instead. The handler and the ids of children not
 * yet collected share one state behind one mutex. Children are collected without waiting, at the
 * start of the next default opening, so a failure of xdg-open shows up in the log late and not in
 * OpenURL's result.
 */
#include "platform/services/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/services/Json.h"
#include "platform/services/Log.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace engine {
namespace {

struct OpenerState {
    std::mutex mutex;
    UrlOpener::Handler handler;
    std::vector<pid_t> children;
};

OpenerState& state() {
    static OpenerState s;
    return s;
}

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Links end up in the log, so they are quoted and escaped there.
std::string jsonQuoted(std::string_view url) { return DumpJson(Json(std::string(url))); }

// xdg-open usually returns at once; its exit is collected at the next opening.
void reapFinished(std::vector<pid_t>& children) {
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        // With WNOHANG the result is 0 while the child still runs, its id once it has ended, and
        // -1 on an error. The last two both drop the entry, so an id is not waited for again after
        // the system may have reused it.
        pid_t r = ::waitpid(*it, &status, WNOHANG);
        if (r == 0) {
            ++it;
            continue;
        }
        if (r == *it && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            Log::Error("xdg-open could not open a link (exit status " +
                       std::to_string(WEXITSTATUS(status)) + ").");
        }
        it = children.erase(it);
    }
}

} // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    // Read as unsigned, bytes from 0x80 up pass this test; as signed char they would be negative
    // and count as control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    for (std::string_view scheme : {"http://", "https://"}) {
        if (startsWithNoCase(url, scheme)) {
            std::string_view rest = url.substr(scheme.size());
            return !rest.empty() && rest.front() != '/';
        }
    }
    return startsWithNoCase(url, "mailto:") && url.size() > std::strlen("mailto:");
}

bool UrlOpener::OpenURL(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Error("Refused to open the link " + jsonQuoted(url) +
                   ": only http, https and mailto links are opened.");
        return false;
    }
    Handler handler;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // The handler is copied and then called outside the lock, so it may itself call OpenURL or
        // SetHandler without a deadlock.
        handler = s.handler;
    }
    std::string link(url);
    return handler ? handler(link) : openWithXdgOpen(link);
}

void UrlOpener::SetHandler(Handler handler) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.handler = std::move(handler);
}

pid_t UrlOpener::Launch(const std::string& program, const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener has nothing to read from the game.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv wants writable char pointers, so both strings are copied into buffers ending in a null.
    // They need to live only until the spawn call returns.
    std::vector<char> programArg(program.begin(), program.end());
    programArg.push_back('\0');
    std::vector<char> urlArg(url.begin(), url.end());
    urlArg.push_back('\0');
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, which is why strerror gets rc and not errno.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("Could not start " + program + " to open a link (" + std::strerror(rc) + ").");
        return -1;
    }
    return pid;
}

bool UrlOpener::openWithXdgOpen(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // In the browser the page opens the link in a new tab.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
#endif
    auto& s = state();
    // Held through collecting, starting and recording, so two openings at once cannot change the
    // list of children under each other.
    std::lock_guard lock(s.mutex);
    reapFinished(s.children);
    pid_t pid = Launch("xdg-open", url);
    if (pid < 0) return false;
    s.children.push_back(pid);
    // True means that the program was started, not that it opened the link.
    return true;
}

} // namespace engine
