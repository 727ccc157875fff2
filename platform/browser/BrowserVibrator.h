#pragma once
// navigator.vibrate, where the device has a motor and the browser offers it; a no-op
// elsewhere (desktop browsers, iOS).
#include "platform/engine/system/Vibrator.h"

namespace browser {

class BrowserVibrator : public engine::Vibrator {
public:
    void Vibrate(int milliseconds) override;
};

} // namespace browser
