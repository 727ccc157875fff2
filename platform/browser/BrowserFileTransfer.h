#pragma once
// Files for the player in a page: a download made from a Blob, and a file picker whose
// choice is read in the page and handed to the game between frames. Both start from the
// player's tap on a settings button, which is what lets a page download or open a picker.
#include "platform/engine/system/FileTransfer.h"

namespace browser {

class BrowserFileTransfer : public engine::FileTransfer {
public:
    bool Offer(const std::string& name, std::string_view text, std::string& where) override;
    void Pick(const std::string& name, Picked done) override;

    // The page hands over the chosen file's text (or the reason there is none).
    static void Picked(int call, const char* text, const char* why);

    // Files are read no further than this: a bigger one is no file of the game's.
    static constexpr int MostBytes = 1024 * 1024;
};

} // namespace browser
