#pragma once
// The system's share sheet (a phone's, offered to web pages as navigator.share), where
// the host has one. Offer reports whether the sheet is opening; what the player does
// with it is theirs, and the game learns nothing more.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool Offer(std::string_view text) = 0;

    // Through the running backend's sheet; false without one.
    static bool Share(std::string_view text);
};

// Keeps what was shared, for tests.
class RecordingShareSheet : public ShareSheet {
public:
    bool Offer(std::string_view text) override {
        texts_.emplace_back(text);
        return true;
    }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

} // namespace engine
