#pragma once
// The desktop's clipboard, through SDL. Needs SDL's video set up, as the window does.
#include "platform/engine/system/Clipboard.h"

namespace desktop {

class SdlClipboard : public engine::Clipboard {
public:
    bool Put(std::string_view text) override;
};

} // namespace desktop
