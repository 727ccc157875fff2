#pragma once
// A window for the drawing tests: the given size, silent, one sample a pixel, so what is
// drawn can be compared pixel for pixel and each drawn frame counted.
#include <string>

#include "platform/desktop/DesktopBackend.h"

namespace testing_support {

// `presentInPart` off: every drawn frame is swapped whole, as where the window cannot show a part.
inline bool OpenPlainWindow(desktop::DesktopBackend& window, int width, int height, std::string* why,
                            bool presentInPart = true) {
    desktop::DesktopBackend::Options options;
    options.width = width;
    options.height = height;
    options.sound = false;
    options.samples = 1;
    // Other tests' windows open and close over this one: their exposes would add whole
    // frames to the ones counted.
    options.ignoreOtherWindows = true;
    options.presentInPart = presentInPart;
    return window.Open(options, why);
}

} // namespace testing_support
