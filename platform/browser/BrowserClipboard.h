#pragma once
// The page's clipboard: a hidden text field copied with the copy command, whose answer is
// known at once; where that fails, the asynchronous clipboard API (https or localhost),
// whose answer is not. Both need the player's recent touch or click, which a share
// button's press is.
#include "platform/engine/system/Clipboard.h"

namespace browser {

class BrowserClipboard : public engine::Clipboard {
public:
    bool Put(std::string_view text) override;
};

} // namespace browser
