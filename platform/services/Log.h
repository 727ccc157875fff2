#pragma once
// The engine log: information and error lines for players and operators.
// Lines go to standard error, to an optional log file, and to any sinks added (tests
// use a sink to read what the game said). Safe to call from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Appends to this file from now on; an empty path closes it. False (with errno set)
    // when the file cannot be opened: the lines then go to the console and sinks only.
    static bool SetFile(const std::string& path);
    static void SetConsole(bool enabled);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

} // namespace engine
