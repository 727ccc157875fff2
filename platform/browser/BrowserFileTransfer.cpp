#include "platform/browser/BrowserFileTransfer.h"

#include <emscripten.h>

#include <map>
#include <string>

#include "platform/engine/scene/Engine.h"

namespace browser {
namespace {

std::map<int, engine::FileTransfer::Picked>& waiting() {
    static std::map<int, engine::FileTransfer::Picked> calls;
    return calls;
}
int nextCall = 1;

// clang-format off
EM_JS(int, zs_download_file, (const char* name, const char* text, int length), {
    try {
        var blob = new Blob([HEAPU8.slice(text, text + length)], { type: "application/json" });
        var link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = UTF8ToString(name);
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        // The download has taken the data by the time the page next breathes.
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
        return 1;
    } catch (e) {
        return 0;
    }
});
// One input for every pick, kept in the page so a picker already open is the same one.
EM_JS(void, zs_pick_file, (int call, int mostBytes), {
    var input = document.getElementById("zs-file-input");
    if (!input) {
        input = document.createElement("input");
        input.type = "file";
        input.id = "zs-file-input";
        input.accept = ".json,application/json";
        input.style.display = "none";
        document.body.appendChild(input);
    }
    var answer = function(text, why) {
        var t = text === null ? 0 : allocateUTF8(text);
        var w = allocateUTF8(why);
        Module._zs_file_picked(call, t, w);
        if (t) _free(t);
        _free(w);
    };
    input.onchange = function() {
        var file = input.files && input.files[0];
        input.onchange = null;
        if (!file) return;
        // One byte past the bound is enough for the game to see the file is too big.
        var reader = new FileReader();
        reader.onload = function() { answer(String(reader.result), ""); };
        reader.onerror = function() { answer(null, "That file could not be read."); };
        reader.readAsText(file.slice(0, mostBytes + 1));
        input.value = "";
    };
    input.click();
});
// clang-format on

} // namespace

bool BrowserFileTransfer::Offer(const std::string& name, std::string_view text, std::string& where) {
    if (!zs_download_file(name.c_str(), text.data(), static_cast<int>(text.size()))) {
        where = "the page may not download files";
        return false;
    }
    where = "saved to your downloads as " + name;
    return true;
}

void BrowserFileTransfer::Pick(const std::string&, engine::FileTransfer::Picked done) {
    // A pick that was never answered (the picker closed without a choice) makes way.
    waiting().clear();
    const int call = nextCall++;
    waiting()[call] = std::move(done);
    zs_pick_file(call, MostBytes);
}

void BrowserFileTransfer::Picked(int call, const char* text, const char* why) {
    auto it = waiting().find(call);
    if (it == waiting().end()) return;
    auto done = std::move(it->second);
    waiting().erase(it);
    std::optional<std::string> got;
    if (text) got = std::string(text);
    std::string reason = why ? why : "";
    // Between frames, as every answer from outside the frame reaches the game.
    if (engine::Engine::HasCurrent())
        engine::Engine::Current().MainThread().Post(
            [done = std::move(done), got = std::move(got), reason = std::move(reason)] { done(got, reason); });
}

} // namespace browser

extern "C" EMSCRIPTEN_KEEPALIVE void zs_file_picked(int call, const char* text, const char* why) {
    browser::BrowserFileTransfer::Picked(call, text, why);
}
