// Runs in a real browser (tests/browser/browser_test.py): the preferences store on the
// page's localStorage and the leaderboard transport over fetch() against the service that
// served the page. Results go to window.zsChecks for the test to read. The first load
// writes and checks; a load after that (?phase=reload) checks what the first one kept.
#include <emscripten.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/scene/MainThreadQueue.h"
#include "platform/services/LeaderboardProtocol.h"
#include "platform/services/LeaderboardTransport.h"
#include "platform/services/PreferencesStore.h"

namespace {

// clang-format off
EM_JS(void, zs_report, (const char* name, int ok, const char* detail), {
    var r = window.zsChecks || (window.zsChecks = { results: {}, done: false });
    r.results[UTF8ToString(name)] = { ok: !!ok, detail: UTF8ToString(detail) };
});
// Writes to the object that zs_report creates, so at least one check must have been reported
// before this is called. The store checks, which main runs first, see to that.
EM_JS(void, zs_done, (), { window.zsChecks.done = true; });
EM_JS(int, zs_reload_phase, (), { return location.search.indexOf("phase=reload") >= 0 ? 1 : 0; });
// Goes past the store and writes straight to localStorage, under the prefix that belongs to the
// store's name. The first value has letters after its number, the second has no type mark, and the
// third has a mark with no number behind it.
EM_JS(void, zs_damage, (), {
    localStorage.setItem("zs-checks:damagedInt", "i:12abc");
    localStorage.setItem("zs-checks:noType", "garbage");
    localStorage.setItem("zs-checks:damagedFloat", "f:");
});
// Returns a block allocated here, which the caller must free. Its size is the UTF-8 length plus
// one byte for the closing zero. A setting that is absent gives an empty string, and "url" gives
// the page's origin whatever the configuration holds.
EM_JS(char*, zs_config, (const char* name), {
    var v = (Module.zsConfig || {})[UTF8ToString(name)] || "";
    if (UTF8ToString(name) === "url") v = location.origin;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// clang-format on

void check(const char* name, bool ok, const std::string& detail = "") { zs_report(name, ok ? 1 : 0, detail.c_str()); }

std::string config(const char* name) {
    char* p = zs_config(name);
    // Copies the text, so the block can be freed before returning.
    std::string v = p;
    free(p);
    return v;
}

// Declared before the transport that is built with it: globals of one file are destroyed in
// reverse order, so the queue outlasts the transport.
engine::MainThreadQueue queue;
std::unique_ptr<engine::LeaderboardTransport> transport;
// Set by the last step of the request chain or by a failed request; frame looks at it to end the
// run.
bool finished = false;

// One link of the request chain: an answer runs the given function, which may send the next
// request. An error reports the leaderboard check as failed and ends the run, so the steps after
// it are not started.
class Step : public engine::LeaderboardCallBack {
public:
    explicit Step(std::function<void(const engine::LeaderboardResponse&)> next) : next_(std::move(next)) {}
    void OnSuccess(const engine::LeaderboardResponse& r) override { next_(r); }
    void OnException(const std::string& error) override {
        check("leaderboard", false, error);
        finished = true;
    }

private:
    std::function<void(const engine::LeaderboardResponse&)> next_;
};

// The first load leaves the values that the reload branch expects, so a key or value changed in
// one branch must be changed in the other.
void checkStore(bool reload) {
    engine::PreferencesStore store("zs-checks");
    if (!reload) {
        check("write", store.SetInt("level", 3) && store.SetFloat("volume", 0.25f) &&
                           store.SetString("saved", "{\"moves\":12,\"name\":\"h\xc3\xa9llo\"}"));
        check("read back", store.GetInt("level") == 3 && store.GetFloat("volume") == 0.25f &&
                               store.GetString("saved") == "{\"moves\":12,\"name\":\"h\xc3\xa9llo\"}");
        check("another type reads as the default", store.GetInt("saved", -1) == -1 && store.GetString("level", "d") == "d");
        check("absent", !store.HasKey("nothing") && store.GetInt("nothing", 9) == 9);
        zs_damage();
        check("damaged values read as the default", store.GetInt("damagedInt", 5) == 5 &&
                                                        store.GetString("noType", "d") == "d" &&
                                                        store.GetFloat("damagedFloat", 1.5f) == 1.5f);
        check("a damaged value is replaced by the next write", store.SetInt("damagedInt", 4) && store.GetInt("damagedInt") == 4);
        engine::PreferencesStore memory;
        memory.SetInt("level", 99);
        check("a store in memory stays apart", memory.GetInt("level") == 99 && store.GetInt("level") == 3);
        // Has the same name as the open store, so the last condition below shows that the refused
        // write left the shared value at 3.
        engine::PreferencesStore closed("zs-checks");
        closed.Close();
        check("a closed store reads defaults and refuses writes",
              !closed.IsOpen() && closed.GetInt("level", -1) == -1 && !closed.SetInt("level", 8) && store.GetInt("level") == 3);
    } else {
        check("kept over a reload", store.GetInt("level") == 3 && store.GetFloat("volume") == 0.25f &&
                                        store.GetString("saved") == "{\"moves\":12,\"name\":\"h\xc3\xa9llo\"}" &&
                                        store.GetInt("damagedInt") == 4);
        auto keys = store.Keys();
        // Six are level, volume and saved, plus the three keys that zs_damage wrote on the first
        // load.
        check("keys", keys.size() == 6, std::to_string(keys.size()) + " keys");
    }
}

// Starts a chain of three requests, each sent from the answer to the one before: save a score,
// read the ranking back, ask for a ticket. It does not wait for the chain, whose end is told
// through finished.
void checkLeaderboard(bool reload) {
    engine::LeaderboardEndpoint endpoint{config("url"), config("leaderboardApiKey"), config("leaderboardSecretKey")};
    transport = std::make_unique<engine::LeaderboardTransport>(endpoint, queue);
    // A registration: the one save a client may still make; times and moves reach the
    // leaderboard only as solves the service has replayed.
    const std::string game = "Zorveks Sphere Players";
    // Each phase has a user of its own, so the reload checks its own save and not the one from the
    // first load.
    const std::string user = reload ? "browser-check-2" : "browser-check-1";
    const double score = 1.0;
    // The steps copy game, user and score, because these locals are gone once this function has
    // returned; the transport is global and outlives it.
    transport->SaveUserScore(game, user, score, std::make_shared<Step>([=](const engine::LeaderboardResponse&) {
        transport->GetUserRanking(game, user, std::make_shared<Step>([=](const engine::LeaderboardResponse& r) {
            bool ok = r.Scores && r.Scores->size() == 1 && (*r.Scores)[0].UserName == user && (*r.Scores)[0].Value == score;
            check("leaderboard", ok, ok ? "" : "unexpected ranking");
            // A solve ticket for the eight-colour sphere: the answer comes whole.
            transport->PostCall(engine::LeaderboardProtocol::TicketPath, R"({"level":2})",
                                std::make_shared<Step>([=](const engine::LeaderboardResponse& t) {
                                    const bool issued = t.Body.find("\"ticket\":\"1.2.") != std::string::npos;
                                    check("solve ticket", issued, issued ? "" : "no ticket in " + t.Body);
                                    // Set whether or not the ticket was issued, since the chain
                                    // ends here either way.
                                    finished = true;
                                }));
        }));
    }));
}

// The transport is dropped here, after the queue has been drained, and not inside a step, where it
// would be destroyed while one of its own answers was still being handled.
void frame() {
    queue.Drain();
    if (finished) {
        transport.reset();
        zs_done();
        emscripten_cancel_main_loop();
    }
}

} // namespace

int main() {
    const bool reload = zs_reload_phase() != 0;
    checkStore(reload);
    checkLeaderboard(reload);
    // A rate of 0 leaves the pace to the browser's animation frames. With false the call returns
    // and main ends while the loop goes on, so what frame uses cannot be local to main.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
