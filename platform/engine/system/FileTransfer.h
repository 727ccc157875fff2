#pragma once
// Handing one of the game's files to the player and taking one back from them: in a
// browser a download and a file picker, on the desktop a file of a fixed name beside the
// data folder. The game says what to write and reads what comes back; where it goes is the
// host's affair.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileTransfer {
public:
    // The text of the file the player chose; nothing when they chose none or it could
    // not be read, with a reason for them in `why`.
    using Picked = std::function<void(std::optional<std::string> text, std::string why)>;

    virtual ~FileTransfer() = default;
    // Gives `text` to the player as a file called `name`. False, with the reason in
    // `where`, when it could not be; true with where they find it otherwise.
    virtual bool Offer(const std::string& name, std::string_view text, std::string& where) = 0;
    // Asks for a file (the one called `name` where the host has no picker). `done` runs
    // on the main thread, at once or between later frames; never when the player closes
    // the picker without a choice.
    virtual void Pick(const std::string& name, Picked done) = 0;

    // The running backend's; null without an engine or where the host has none.
    static FileTransfer* Current();
};

// Keeps what was offered and hands out a text given in advance: for hosts without files
// and for tests.
class RecordingFileTransfer : public FileTransfer {
public:
    bool Offer(const std::string& name, std::string_view text, std::string& where) override {
        lastName_ = name;
        lastText_ = std::string(text);
        ++offers_;
        where = "kept as " + name;
        return true;
    }
    void Pick(const std::string& name, Picked done) override {
        lastName_ = name;
        if (toPick_) done(*toPick_, {});
        else done(std::nullopt, "There is no file to restore from.");
    }

    // What the next Pick hands over; nothing: no file.
    void SetFileToPick(std::optional<std::string> text) { toPick_ = std::move(text); }
    const std::string& LastOffered() const { return lastText_; }
    const std::string& LastName() const { return lastName_; }
    int Offers() const { return offers_; }

private:
    std::optional<std::string> toPick_;
    std::string lastText_, lastName_;
    int offers_ = 0;
};

} // namespace engine
