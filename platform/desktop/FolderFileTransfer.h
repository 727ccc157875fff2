#pragma once
// Files for the player on the desktop: written into and read from one folder under the
// name asked for (a new file replaces the old one whole, never leaving half of it).
#include <optional>
#include <string>

#include "platform/engine/system/FileTransfer.h"

namespace desktop {

class FolderFileTransfer : public engine::FileTransfer {
public:
    explicit FolderFileTransfer(std::string folder) : folder_(std::move(folder)) {}

    bool Offer(const std::string& name, std::string_view text, std::string& where) override;
    void Pick(const std::string& name, Picked done) override;

    std::string PathOf(const std::string& name) const;

    // Files bigger than this are not read: no file of the game's comes near it.
    static constexpr long long MostBytes = 8 * 1024 * 1024;

private:
    std::string folder_;
};

// A file's whole text, or nothing with the reason; shared with the command line.
std::optional<std::string> ReadWholeFile(const std::string& path, long long mostBytes, std::string& why);
// Writes `text` to `path` through a file beside it, so a crash never leaves half of it.
bool ReplaceFile(const std::string& path, std::string_view text, std::string& why);

} // namespace desktop
