#pragma once
// Where start-up goes, stage by stage, until the first frame is on screen: the wall-clock
// time each stage took, and what it added to the process's private memory and to the heap.
// Off unless a measuring run switches it on; then every Mark reads the process's figures
// (a fraction of a millisecond each). Only the thread that switched it on marks stages.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class StartupProfile {
public:
    using Clock = std::chrono::steady_clock;

    struct Stage {
        std::string name;
        double endMs = 0.0;       // since the start
        double cpuMs = 0.0;       // the marking thread's processor time by its end
        double anonymousMb = -1;  // private anonymous memory at its end
        double heapMb = -1;       // bytes the allocator has handed out and not had back
    };

    // Starts the profile at `start` (the process's start) and records from now on.
    static void Enable(Clock::time_point start);
    static bool enabled();
    // The stage that ended now.
    static void Mark(const std::string& stage);
    static const std::vector<Stage>& stages();
    // One line a stage: its time (wall clock, and the marking thread's processor time, which
    // a busy machine does not stretch), then what it added to private memory and to the heap.
    static void Print(std::FILE* out);
    // Bytes of the heap in use now; negative where the allocator does not say.
    static double HeapMegabytes();
};

} // namespace engine
