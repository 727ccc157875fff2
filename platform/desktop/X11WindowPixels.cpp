#include "platform/desktop/X11WindowPixels.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZS_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace desktop {

std::vector<uint8_t> ReadX11WindowPixels(SDL_Window* window, int width, int height) {
#if defined(ZS_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || width <= 0 || height <= 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    Display* display = info.info.x11.display;
    // Whatever the GL sent the server is on the window before it is read.
    XSync(display, False);
    // A window reaching past the screen cannot be read: that is an answer, not the end of
    // the program (X's own handler would exit).
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return {};
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint8_t {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long most = mask >> shift;
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / most);
    };
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &out[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            o[0] = channel(p, image->red_mask);
            o[1] = channel(p, image->green_mask);
            o[2] = channel(p, image->blue_mask);
            o[3] = 255;
        }
    XDestroyImage(image);
    return out;
#else
    (void)window, (void)width, (void)height;
    return {};
#endif
}

} // namespace desktop
