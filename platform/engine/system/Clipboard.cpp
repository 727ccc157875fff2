/*
 * Passes text to the running backend's clipboard; a missing engine, a missing clipboard and a
 * refused Put all give false.
 */
#include "platform/engine/system/Clipboard.h"

#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/Engine.h"

namespace engine {

bool Clipboard::SetText(std::string_view text) {
    if (!Engine::HasCurrent()) return false;
    Clipboard* clipboard = Engine::Current().backend().SystemClipboard();
    return clipboard && clipboard->Put(text);
}

} // namespace engine
