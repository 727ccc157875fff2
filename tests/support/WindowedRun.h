#pragma once
// Runs one of the game's programs in a window of its own X server (xvfb-run) with software
// GL and no sound device, and collects what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline bool HaveXvfb() { return access("/usr/bin/xvfb-run", X_OK) == 0 && access("/usr/bin/Xvfb", X_OK) == 0; }

struct WindowedRun {
    int status = -1;  // the exit status; -1 when it did not exit
    std::string out;  // standard output, then standard error
};

// `program` is under the build folder (e.g. "app/zorveks-sphere"); its output goes to
// `outFile` and `outFile`.err.
inline WindowedRun RunInWindow(const std::string& program, const std::string& args, const std::string& outFile,
                               const std::string& screen = "1280x1280x24") {
    // Leak checks stay off in the windowed programs: the system's GL, X and D-Bus libraries
    // keep allocations until exit on purpose. Memory errors still stop them, and the game's
    // own code is leak-checked by the headless tests.
    const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" LIBGL_ALWAYS_SOFTWARE=1 "
                            "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 " + screen + "' '" +
                            std::string(ZS_BINARY_DIR) + "/" + program + "' " + args + " > '" + outFile + "' 2> '" +
                            outFile + ".err'";
    WindowedRun r;
    const int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // Standard output first, then the log and errors: the two streams are buffered apart.
    for (const std::string& f : {outFile, outFile + ".err"}) {
        std::ifstream in(f);
        std::stringstream ss;
        ss << in.rdbuf();
        r.out += ss.str();
    }
    return r;
}

} // namespace testing_support
