/*
 * Hooks a sink into the engine log for the object's lifetime and copies each message into a list.
 * Readers get copies, so a result stays as it was while logging goes on. One mutex guards the
 * list, as the sink may be called from another thread than the reader's.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() {
    engine::Log::SetConsole(false);
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    // The sink's lambda holds this, so it is removed before the members it writes to are
    // destroyed.
    engine::Log::RemoveSink(sink_);
    engine::Log::SetConsole(true);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Errors() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> errors;
    for (const auto& line : lines_) {
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
}

std::string LogCapture::All() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& line : lines_) all += line.text + "\n";
    return all;
}

bool LogCapture::Contains(const std::string& fragment) const {
    // Takes no lock here: All() does, and a std::mutex must not be locked twice by one thread.
    return All().find(fragment) != std::string::npos;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace testing_support
