/*
 * Keeps the targets in a function-local static, built on first use, whichever file's initialiser
 * registers first.
 */
#include "tests/fuzz/FuzzTarget.h"

namespace fuzzing {

std::vector<FuzzTarget>& FuzzTargets() {
    static std::vector<FuzzTarget> targets;
    return targets;
}

bool RegisterFuzzTarget(const char* name, FuzzFunction run) {
    FuzzTargets().push_back({name, run});
    return true;
}

} // namespace fuzzing
