// Zorvek's Sphere in a web browser: the same scene as on the desktop, on the browser backend.
// The page (web/index.html) fetches zs-config.json from the address it came from and puts
// it in Module.zsConfig before this starts: where the leaderboard service is and its keys.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "platform/browser/BrowserBackend.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "platform/services/Settings.h"

namespace {

// clang-format off
EM_JS(char*, zs_config_value, (const char* name), {
    var c = Module.zsConfig || {};
    var v = c[UTF8ToString(name)];
    if (typeof v !== "string") return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// Counters for the page and its tests: first frame on screen, frames run and drawn, and
// the milliseconds the drawn frames took to update and draw.
EM_JS(void, zs_announce_frame, (int drawn, double ms), {
    if (drawn && !Module.zsFirstFrameMs) Module.zsFirstFrameMs = performance.now();
    Module.zsFrames = (Module.zsFrames || 0) + 1;
    Module.zsFramesDrawn = (Module.zsFramesDrawn || 0) + (drawn ? 1 : 0);
    if (drawn) Module.zsDrawnMs = (Module.zsDrawnMs || 0) + ms;
});
// A number from the page's address (?scramble=0&ads=0), or the default.
EM_JS(int, zs_url_number, (const char* name, int fallback), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    return v !== null && /^[0-9]+$/.test(v) ? Number(v) : fallback;
});
EM_JS(void, zs_show_failure, (const char* text), {
    if (Module.zsShowFailure) Module.zsShowFailure(UTF8ToString(text));
});
EM_JS(void, zs_listen_page_hide, (), {
    window.addEventListener("pagehide", function(e) { Module._zs_page_hide(e.persisted ? 1 : 0); });
});
// clang-format on

std::string config(const char* name) {
    char* p = zs_config_value(name);
    std::string v = p ? p : "";
    std::free(p);
    return v;
}

struct Game {
    std::unique_ptr<engine::PreferencesStore> store;
    engine::Settings settings;
    std::unique_ptr<engine::Analytics> analytics;
    std::unique_ptr<browser::BrowserBackend> backend;
    std::unique_ptr<engine::Engine> engine;
    bool stopped = false;
};
Game* game = nullptr;

void stop() {
    if (!game || game->stopped) return;
    game->stopped = true;
    game->backend->EndLoop();
    emscripten_cancel_main_loop();
    game->engine->Shutdown();
}

void frame() {
    if (!game || game->stopped) return;
    const long long before = game->backend->framesDrawn();
    const double start = emscripten_get_now();
    game->engine->Frame();
    zs_announce_frame(game->backend->framesDrawn() != before, emscripten_get_now() - start);
    if (game->engine->quitRequested()) stop();
    else game->backend->Rest(game->engine->FrameWanted());
}

} // namespace

// What an object of the scene shows, for the page's console and the browser tests:
// "text" (its label), "activeSelf", "activeInHierarchy", "screenCenter" (pixels, y up),
// "rotation", or a field its components answer; "Engine" answers
// "focus" and "stopped". Empty when unknown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zs_inspect(const char* name, const char* field) {
    static std::string value;
    value.clear();
    if (!game || !game->engine || !name || !field) return "";
    if (std::string(name) == "Engine") {
        if (std::string(field) == "focus") value = game->engine->hasFocus() ? "true" : "false";
        if (std::string(field) == "stopped") value = game->stopped ? "true" : "false";
        return value.c_str();
    }
    if (game->stopped) return "";
    engine::GameObject* o = game->engine->scene().Find(name, true);
    if (!o) return "";
    const std::string f = field;
    if (f == "activeSelf") {
        value = o->activeSelf() ? "true" : "false";
    } else if (f == "activeInHierarchy") {
        value = o->activeInHierarchy() ? "true" : "false";
    } else if (f == "screenCenter") {
        if (auto* r = o->GetComponent<engine::RectTransform>()) value = engine::InspectFormat::Of(r->ScreenCenter());
    } else if (f == "rotation") {
        value = engine::InspectFormat::Of(o->transform().rotation());
    } else if (f == "text") {
        if (auto* t = o->GetComponent<engine::Text>()) value = t->text;
    } else {
        for (auto& c : o->components())
            if (c->InspectField(f, value)) break;
    }
    return value.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void zs_page_hide(int persisted) {
    if (game) game->backend->PageHide(persisted != 0);
}

int main() {
    game = new Game;  // lives as long as the page
    game->store = std::make_unique<engine::PreferencesStore>("zorveks-sphere");
    engine::PlayerPrefs::SetStore(game->store.get());
    using Key = engine::Settings::Key;
    game->settings.Set(Key::LeaderboardUrl, config("leaderboardUrl"));
    game->settings.Set(Key::LeaderboardApiKey, config("leaderboardApiKey"));
    game->settings.Set(Key::LeaderboardSecretKey, config("leaderboardSecretKey"));
    engine::Settings::SetCurrent(&game->settings);
    game->analytics = std::make_unique<engine::Analytics>(engine::Analytics::Options{});
    engine::Analytics::Install(game->analytics.get());

    game->backend = std::make_unique<browser::BrowserBackend>();
    std::string why;
    if (!game->backend->Open(browser::BrowserBackend::Options{}, &why)) {
        engine::Log::Error("The game cannot start: " + why);
        zs_show_failure(("The game cannot start: " + why).c_str());
        return 1;
    }
    game->engine = std::make_unique<engine::Engine>(*game->backend);
    const double sceneStart = emscripten_get_now();
    content::GameSceneOptions options;
    options.ads = zs_url_number("ads", 1) != 0;
    options.developerKeys = zs_url_number("dev", 0) != 0;
    // No thread to make the sounds on: the page shows the game first.
    options.soundsAfterFirstFrame = true;
    options.systemReducesMotion = game->backend->PrefersReducedMotion();
    options.scrambleTurns = std::clamp(zs_url_number("scramble", options.scrambleTurns), 0, 1000);
    content::BuildGameScene(game->engine->scene(), options);
    // When the game started and how long its scene took (its sounds come after the first frame).
    EM_ASM({ Module.zsMainStartMs = $0; Module.zsSceneMs = $1; }, sceneStart, emscripten_get_now() - sceneStart);
    // Hidden or closed, the page gets no more frames: the game hears of it in one now.
    game->backend->SetUrgentHandler([] {
        if (!game || game->stopped) return;
        game->engine->Frame();
        if (game->engine->quitRequested()) stop();
    });
    // An answer from the network or the ads is seen in the next frame, even at rest.
    game->engine->MainThread().SetWake([] {
        if (game && game->backend) game->backend->Wake();
    });
    zs_listen_page_hide();
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
