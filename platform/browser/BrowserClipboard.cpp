#include "platform/browser/BrowserClipboard.h"

#include <emscripten.h>

#include <string>

namespace browser {
namespace {

// clang-format off
EM_JS(int, zs_clipboard_put, (const char* utf8), {
    var text = UTF8ToString(utf8);
    // The copy command answers at once, so the game says "copied" only when it is; the
    // asynchronous clipboard is the fallback, and its outcome comes too late to report.
    var field = document.createElement("textarea");
    field.value = text;
    field.setAttribute("readonly", "");
    field.style.position = "fixed";
    field.style.opacity = "0";
    document.body.appendChild(field);
    field.select();
    var ok = false;
    try { ok = document.execCommand("copy"); } catch (e) {}
    document.body.removeChild(field);
    var canvas = document.getElementById("canvas");
    if (canvas) canvas.focus();
    if (!ok && window.isSecureContext && navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(text).catch(function() {});
    return ok ? 1 : 0;
});
// clang-format on

} // namespace

bool BrowserClipboard::Put(std::string_view text) { return zs_clipboard_put(std::string(text).c_str()) != 0; }

} // namespace browser
