#pragma once
// A window for the drawing tests: the given size, silent, one sample a pixel, so what is
// drawn can be compared pixel for pixel.
#include <string>

#include "platform/desktop/DesktopBackend.h"

namespace testing_support {

inline bool OpenPlainWindow(desktop::DesktopBackend& window, int width, int height, std::string* why) {
    desktop::DesktopBackend::Options options;
    options.width = width;
    options.height = height;
    options.sound = false;
    options.samples = 1;
    if (!window.Open(options, why)) return false;
    // A late expose would redraw a picture the test counts; none comes after the first.
    window.WaitUntilShown(2000);
    return true;
}

} // namespace testing_support
