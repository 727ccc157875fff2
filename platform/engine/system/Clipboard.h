#pragma once
// The host's clipboard. A backend that has one hands it out; the game puts text on it
// through SetText, which reports whether the text is there now.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool Put(std::string_view text) = 0;

    // The running backend's clipboard; false without an engine or a clipboard.
    static bool SetText(std::string_view text);
};

// Keeps what was put, for hosts without a system clipboard and for tests.
class RecordingClipboard : public Clipboard {
public:
    bool Put(std::string_view text) override {
        texts_.emplace_back(text);
        return true;
    }
    const std::vector<std::string>& Texts() const { return texts_; }
    std::string Last() const { return texts_.empty() ? std::string() : texts_.back(); }

private:
    std::vector<std::string> texts_;
};

} // namespace engine
