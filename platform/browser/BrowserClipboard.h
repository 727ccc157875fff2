#pragma once
// The page's clipboard: the asynchronous clipboard API where the page may use it (https or
// localhost), else a hidden text field copied the old way. Both need the player's recent
// touch or click, which a share button's press is.
#include "platform/engine/system/Clipboard.h"

namespace browser {

class BrowserClipboard : public engine::Clipboard {
public:
    bool Put(std::string_view text) override;
};

} // namespace browser
