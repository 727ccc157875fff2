#pragma once
// A fuzz target: one parser of outside data fed arbitrary bytes. Built two ways:
//   - with clang and -DZS_FUZZ=ON, each target file alone into a libFuzzer binary
//     (fuzz-<name>), run for a bounded time by scripts/test.sh;
//   - always, all together into test_fuzz, whose test replays every file of
//     tests/fuzz/corpus/<name>/ through its target (in the normal and sanitizer passes).
// A target must never crash, leak or hang on any input; it returns 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    std::string Name;
    FuzzFunction Run;
};

// Every target linked into this binary.
std::vector<FuzzTarget>& FuzzTargets();
bool RegisterFuzzTarget(const char* name, FuzzFunction run);

} // namespace fuzzing

#ifdef ZS_LIBFUZZER
#define ZS_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#else
#define ZS_FUZZ_TARGET(name)                                                               \
    static int fuzz_##name(const std::uint8_t*, std::size_t);                              \
    [[maybe_unused]] static const bool registered_##name = fuzzing::RegisterFuzzTarget(#name, fuzz_##name); \
    static int fuzz_##name
#endif
