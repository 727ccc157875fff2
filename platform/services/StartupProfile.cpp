/*
 * Collects checkpoints of the start-up in one process-wide record and prints them as a table.
 * Enable fixes the zero points for wall clock and processor time, each Mark appends a reading
 * counted from them, and Print subtracts neighbouring readings to get what a single stage cost. A
 * Mark before Enable does nothing. The record has no lock, so Enable belongs before the start of
 * other threads that may call Mark.
 */
#include "platform/services/StartupProfile.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace engine {

namespace {

struct Profile {
    bool on = false;
    StartupProfile::Clock::time_point start;
    std::vector<StartupProfile::Stage> stages;
    std::thread::id thread;  // the one that marks; work on other threads is not a stage
    double cpuBefore = 0.0;  // the main thread's processor time before it was switched on
};

Profile& profile() {
    static Profile p;
    return p;
}

// Resident pages not backed by a file, from the one-line statm: the same figure as the
// private anonymous memory, at a hundredth of the cost of summing every mapping, so the
// profile does not slow the start-up it measures.
double residentAnonymousMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1.0;
    unsigned long long size = 0, resident = 0, shared = 0;
    const int read = std::fscanf(f, "%llu %llu %llu", &size, &resident, &shared);
    std::fclose(f);
    // The figures are unsigned, so a shared count above the resident one would wrap to a huge
    // number; it counts as unreadable instead.
    if (read != 3 || resident < shared) return -1.0;
    // With 4096-byte pages, 25600 resident and 5120 shared leave 20480 pages, which is 80 MB.
    return static_cast<double>(resident - shared) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The clock belongs to the calling thread, so two readings can be subtracted only when the same
// thread took both.
double threadCpuMs() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

void StartupProfile::Enable(Clock::time_point start) {
    Profile& p = profile();
    p.on = true;
    p.thread = std::this_thread::get_id();
    // Processor time counts from this call but wall time from `start`, so the first stage can show
    // wall time spent before Enable with no processor time for it.
    p.cpuBefore = threadCpuMs();
    p.start = start;
    p.stages.clear();
}

bool StartupProfile::enabled() { return profile().on; }

double StartupProfile::HeapMegabytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    // Large blocks get mappings of their own and are missing from uordblks; hblkhd adds them.
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return -1.0;
#endif
}

void StartupProfile::Mark(const std::string& stage) {
    Profile& p = profile();
    if (!p.on || p.thread != std::this_thread::get_id()) return;
    Stage s;
    s.name = stage;
    // The clock is read before the memory figures, so the cost of reading those falls on the next
    // stage.
    s.endMs = std::chrono::duration<double, std::milli>(Clock::now() - p.start).count();
    s.cpuMs = threadCpuMs() - p.cpuBefore;
    s.anonymousMb = residentAnonymousMegabytes();
    s.heapMb = HeapMegabytes();
    p.stages.push_back(std::move(s));
}

const std::vector<StartupProfile::Stage>& StartupProfile::stages() { return profile().stages; }

void StartupProfile::Print(std::FILE* out) {
    const Profile& p = profile();
    if (p.stages.empty()) return;
    std::fprintf(out, "start-up, stage by stage (ms taken, of it the main thread's processor time, ms since "
                      "start; private memory and heap added, MB), after %.1f ms of processor time loading the "
                      "program and its libraries:\n",
                 p.cpuBefore);
    // Stages hold running totals, so each row subtracts the row before: ends at 120 and 200 ms
    // print as 120 and 80 ms taken.
    double before = 0.0, cpu = 0.0, anonymous = 0.0, heap = 0.0;
    for (const Stage& s : p.stages) {
        std::fprintf(out, "  %-34s %7.1f ms %7.1f cpu %7.1f ms  %+6.1f MB %+6.1f MB heap\n", s.name.c_str(),
                     s.endMs - before, s.cpuMs - cpu, s.endMs, s.anonymousMb >= 0 ? s.anonymousMb - anonymous : 0.0,
                     s.heapMb >= 0 ? s.heapMb - heap : 0.0);
        before = s.endMs;
        cpu = s.cpuMs;
        // A failed reading keeps the old base, so the next good row covers both stages: 50, -1, 70
        // prints +50, +0, +20.
        if (s.anonymousMb >= 0) anonymous = s.anonymousMb;
        if (s.heapMb >= 0) heap = s.heapMb;
    }
    const Stage& last = p.stages.back();
    std::fprintf(out, "  %-34s %7.1f ms %7.1f cpu             %6.1f MB %6.1f MB heap\n", "in all", last.endMs, last.cpuMs,
                 last.anonymousMb, last.heapMb);
}

} // namespace engine
