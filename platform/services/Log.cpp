/*
 * Writes each line to stderr, to an optional file and to registered sinks. One state object behind
 * a mutex holds these targets, and the functions that change them take the same lock as Write.
 * Sinks are called last, from a copy of the list.
 */
#include "platform/services/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool console = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        const char* tag = level == LogLevel::Error ? "error" : "info";
        if (s.console) {
            // A string_view need not end in a zero byte, so the length is passed along.
            std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(line.size()), line.data());
        }
        if (s.file) {
            std::fprintf(s.file, "%s [%s] %.*s\n", timestamp().c_str(), tag,
                         static_cast<int>(line.size()), line.data());
            // Flushed per line, so lines already written survive a crash of the program.
            std::fflush(s.file);
        }
        // With a copy, a sink may add or remove sinks without upsetting the loop.
        sinks = s.sinks;
    }
    // Sinks run outside the lock so one may log again without deadlocking.
    for (auto& [id, sink] : sinks) sink(level, line);
}

bool Log::SetFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open returns false and
    // leaves file logging off. An empty path turns it off and counts as success.
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || s.file != nullptr;
}

void Log::SetConsole(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

int Log::AddSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

} // namespace engine
