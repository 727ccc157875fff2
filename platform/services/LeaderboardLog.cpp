/*
 * Forwards lines to the engine log only while an atomic flag, off at the start, is set; threads
 * need no lock.
 */
#include "platform/services/LeaderboardLog.h"

#include <atomic>

#include "platform/services/Log.h"

namespace engine {
namespace {
std::atomic<bool> debugOutput{false};
}

void LeaderboardLog::SetDebug(bool enabled) { debugOutput.store(enabled); }
bool LeaderboardLog::Debug() { return debugOutput.load(); }

void LeaderboardLog::Console(std::string_view line) {
    if (debugOutput.load()) Log::Info(line);
}

} // namespace engine
