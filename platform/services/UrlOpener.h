#pragma once
// Opens web and mail links in the player's own programs. Only http:, https: and mailto:
// links are opened; anything else is refused with a log line. The link reaches xdg-open
// as one argument and never passes through a shell.
// Headless runs and tests install a handler that takes the link instead.
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace engine {

class UrlOpener {
public:
    // Called with a link that passed the checks; true when it was opened.
    using Handler = std::function<bool(const std::string& url)>;

    // False when the link was refused or could not be opened.
    static bool OpenURL(std::string_view url);

    // An empty handler restores the default (xdg-open).
    static void SetHandler(Handler handler);

    // http://, https:// (with a host) or mailto:, scheme in any case, and no spaces or
    // control characters.
    static bool IsAllowed(std::string_view url);

    // Starts program (looked up in PATH) with the link as its only argument and returns
    // its process id, or -1. The caller reaps it.
    static pid_t Launch(const std::string& program, const std::string& url);

private:
    static bool openWithXdgOpen(const std::string& url);
};

} // namespace engine
