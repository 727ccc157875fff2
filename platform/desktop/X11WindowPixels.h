#pragma once
// What an X window shows on the screen, read back from the X server: a window's own front
// buffer cannot always be read through GL (a software GL draws it with the X server's images).
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace desktop {

// `width` x `height` pixels from the lower left corner, bottom row first, RGBA; empty
// where the window is not an X window.
std::vector<uint8_t> ReadX11WindowPixels(SDL_Window* window, int width, int height);

} // namespace desktop
