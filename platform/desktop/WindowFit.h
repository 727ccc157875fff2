#pragma once
// The first window size: the phone's shape, as large as the display's usable area allows
// with room for the title bar, never larger than asked. A 1080-pixel-high screen shows
// the whole window instead of cutting off the menu's lower buttons.
namespace desktop {

struct WindowSize {
    int width = 0;
    int height = 0;
};

// What the window manager puts above a window, kept free below the usable area's top.
inline constexpr int TitleBarAllowance = 48;

// `wanted` is the size the game would like (its shape is kept); `usable` the display's
// usable area in the same points. An unknown area (zero or less) keeps `wanted`.
WindowSize FitWindow(WindowSize wanted, WindowSize usable);

} // namespace desktop
