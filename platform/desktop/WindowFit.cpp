#include "platform/desktop/WindowFit.h"

#include <algorithm>

namespace desktop {

WindowSize FitWindow(WindowSize wanted, WindowSize usable) {
    if (wanted.width <= 0 || wanted.height <= 0) return wanted;
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    const long long roomW = usable.width, roomH = std::max(1, usable.height - TitleBarAllowance);
    if (wanted.width <= roomW && wanted.height <= roomH) return wanted;
    // Whole-number arithmetic, rounded down, so the window never spills past the area.
    const long long w = wanted.width, h = wanted.height;
    if (roomW * h <= roomH * w)  // the width binds
        return {static_cast<int>(roomW), std::max(1, static_cast<int>(roomW * h / w))};
    return {std::max(1, static_cast<int>(roomH * w / h)), static_cast<int>(roomH)};
}

} // namespace desktop
