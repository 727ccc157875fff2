/*
 * Copies the view into a std::string because SDL needs a terminated string, and logs SDL's reason
 * on refusal.
 */
#include "platform/desktop/SdlClipboard.h"

#include <string>

#include <SDL.h>

#include "platform/services/Log.h"

namespace desktop {

bool SdlClipboard::Put(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
    engine::Log::Error(std::string("The clipboard refused the text: ") + SDL_GetError());
    return false;
}

} // namespace desktop
