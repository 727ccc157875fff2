/*
 * Passes a length in milliseconds to navigator.vibrate; a missing function or an exception ends
 * quietly, so callers need no check.
 */
#include "platform/browser/BrowserVibrator.h"

#include <emscripten.h>

namespace browser {
namespace {

// clang-format off
EM_JS(void, zs_vibrate, (int ms), {
    if (typeof navigator.vibrate === "function") {
        try { navigator.vibrate(ms); } catch (e) {}
    }
});
// clang-format on

} // namespace

void BrowserVibrator::Vibrate(int milliseconds) { zs_vibrate(milliseconds); }

} // namespace browser
