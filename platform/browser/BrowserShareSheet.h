#pragma once
// The phone's share sheet through navigator.share, where the page has it. A refusal (no
// recent tap, a desktop that offers nothing for text) puts the sentence on the clipboard
// quietly instead; the player closing the sheet is their answer, and nothing follows.
#include "platform/engine/system/ShareSheet.h"

namespace browser {

class BrowserShareSheet : public engine::ShareSheet {
public:
    bool Offer(std::string_view text) override;
};

} // namespace browser
