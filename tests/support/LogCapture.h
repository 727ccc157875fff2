#pragma once
// Collects what the engine log says while it lives, and keeps the console quiet.
#include "platform/services/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Errors() const;
    // Everything said, one line after another.
    std::string All() const;
    bool Contains(const std::string& fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int sink_ = 0;
};

} // namespace testing_support
