/*
 * Hands text to the running backend's share sheet and returns its answer, or false without a
 * sheet.
 */
#include "platform/engine/system/ShareSheet.h"

#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/Engine.h"

namespace engine {

bool ShareSheet::Share(std::string_view text) {
    if (!Engine::HasCurrent()) return false;
    ShareSheet* sheet = Engine::Current().backend().SystemShareSheet();
    return sheet && sheet->Offer(text);
}

} // namespace engine
