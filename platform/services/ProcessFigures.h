#pragma once
// What this process costs the machine, as the benchmarks print it: the game and the bare
// window it is measured against read the same figures the same way.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::process {

// Memory of the process's own (heap, stacks, buffers), not shared with others: what it
// adds beyond its libraries. Negative where the system does not say.
inline double AnonymousMegabytes() {
    std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (!f) return -1.0;
    char line[256];
    double kb = -1.0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "Anonymous:", 10) == 0) kb = std::strtod(line + 10, nullptr);
    std::fclose(f);
    return kb < 0 ? -1.0 : kb / 1024.0;
}

// User and system time of every thread so far.
inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace engine::process
