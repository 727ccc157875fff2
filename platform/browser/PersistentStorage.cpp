/*
 * Waits for the first gesture, asks the browser for persistent storage and logs the answer. The
 * JavaScript side returns at once and calls back into zs_storage_persisted with 1, 0 or -1 when
 * the answer is known.
 */
#include "platform/browser/PersistentStorage.h"

#include <emscripten.h>

#include "platform/services/Log.h"

namespace browser {
namespace {

// clang-format off
EM_JS(void, zs_ask_persistent_storage, (), {
    if (!navigator.storage || typeof navigator.storage.persist !== "function") {
        Module._zs_storage_persisted(-1);
        return;
    }
    var asked = false;
    var ask = function() {
        // One tap can raise both pointerdown and touchstart; the flag lets only the first through.
        if (asked) return;
        asked = true;
        ["pointerdown", "touchstart", "keydown"].forEach(function(k) { window.removeEventListener(k, ask, true); });
        // Storage that is already persistent is not requested again.
        navigator.storage.persisted()
            .then(function(already) { return already || navigator.storage.persist(); })
            .then(function(granted) { Module._zs_storage_persisted(granted ? 1 : 0); })
            .catch(function() { Module._zs_storage_persisted(0); });
    };
    ["pointerdown", "touchstart", "keydown"].forEach(function(k) { window.addEventListener(k, ask, true); });
});
// clang-format on

} // namespace

void AskForPersistentStorageAtFirstGesture() { zs_ask_persistent_storage(); }

} // namespace browser

// C linkage and KEEPALIVE keep this callable from the script as Module._zs_storage_persisted.
extern "C" EMSCRIPTEN_KEEPALIVE void zs_storage_persisted(int granted) {
    if (granted > 0)
        engine::Log::Info("Persistent storage: granted; the browser keeps the saves when space runs short.");
    else if (granted == 0)
        engine::Log::Info("Persistent storage: not granted; the browser may clear the saves when space runs short.");
    else
        engine::Log::Info("Persistent storage: this browser cannot be asked to keep the saves.");
}
