/*
 * Open looks up the GLX copy function and keeps it only if every check passes; Show then calls it
 * once for each non-empty rectangle. A null `copy_` means the copy is not available, and Show does
 * nothing. Builds without SDL's X11 driver stay in that state.
 */
#include "platform/desktop/SubBufferPresent.h"

#include <cstring>

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop {
namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
using Copy = void (*)(Display*, XID, int, int, int, int);
#endif
} // namespace

void SubBufferPresent::Open(SDL_Window* window) {
    // Cleared first, so that any early return below leaves the copy unavailable, even after an
    // earlier successful Open.
    copy_ = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the layout of the struct, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    using QueryExtensions = const char* (*)(Display*, int);
    using CurrentDrawable = unsigned long (*)();
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto current = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto copy = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!query || !current || !copy) return;
    // The window must be drawn through GLX (not EGL) for its drawable to take the copy.
    if (current() != static_cast<unsigned long>(info.info.x11.window)) return;
    // A non-null function address does not prove support in GLX, so the extension list has to name
    // it as well.
    const char* extensions = query(info.info.x11.display, DefaultScreen(info.info.x11.display));
    if (!extensions) return;
    // A whole word of the list, not a prefix of another.
    const char* name = "GLX_MESA_copy_sub_buffer";
    const size_t length = std::strlen(name);
    // A match inside a longer name is skipped and the search resumes one character on.
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            display_ = info.info.x11.display;
            drawable_ = static_cast<unsigned long>(info.info.x11.window);
            copy_ = copy;
            return;
        }
#else
    (void)window;
#endif
}

void SubBufferPresent::Show(const std::vector<gldraw::PixelRect>& rects) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!copy_) return;
    // Cast back to its real signature, since calling through the untyped pointer would be
    // undefined.
    auto copy = reinterpret_cast<Copy>(copy_);
    for (const gldraw::PixelRect& r : rects)
        if (!r.empty()) copy(static_cast<Display*>(display_), static_cast<XID>(drawable_), r.x, r.y, r.width, r.height);
#else
    (void)rects;
#endif
}

} // namespace desktop
