/*
 * Hands a text to the browser's share sheet and reports at once whether it could be offered, not
 * how the sharing ended.
 */
#include "platform/browser/BrowserShareSheet.h"

#include <emscripten.h>

#include <string>

namespace browser {
namespace {

// clang-format off
EM_JS(int, zs_share_text, (const char* utf8), {
    var text = UTF8ToString(utf8);
    if (typeof navigator.share !== "function") return 0;
    if (typeof navigator.canShare === "function" && !navigator.canShare({ text: text })) return 0;
    try {
        // The promise settles after Offer has returned true, so a later refusal can only be
        // handled here.
        navigator.share({ text: text }).catch(function(e) {
            if (e && e.name === "AbortError") return;
            if (window.isSecureContext && navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(text).catch(function() {});
        });
    } catch (e) {
        return 0;
    }
    return 1;
});
// clang-format on

} // namespace

// The copy supplies the terminating zero that UTF8ToString needs and a string_view need not have.
bool BrowserShareSheet::Offer(std::string_view text) { return zs_share_text(std::string(text).c_str()) != 0; }

} // namespace browser
