#pragma once
// The whole game on the headless backend, as a player meets it: the real scene, a
// preferences store that outlives the run (so a test can quit and start again), and the
// usage events recorded. Script commands (press, drag, wait...) drive it.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "platform/engine/scene/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/Analytics.h"
#include "platform/services/PreferencesStore.h"
#include "tests/support/TempDirectory.h"

namespace testing_support {

class GameHarness {
public:
    explicit GameHarness(content::GameSceneOptions options = {}, int width = 720, int height = 1280);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> eng;
    content::GameScene game;

    // Runs script commands; fails the test (and returns false) on a script error.
    bool Run(const std::string& script);
    // What `print`, `text`, `active` and `pref` wrote, since the last call.
    std::string TakeOutput();
    void Frames(int n);
    // Frames until `seconds` of game time have passed.
    void Seconds(float seconds);
    // Frames until the start animation has handed the sphere over (false after `limit` s).
    bool UntilPlayable(float limit = 15.0f);
    // The app quits: OnApplicationQuit, then everything is destroyed.
    void Quit();

    // Usage events of this harness, oldest first.
    std::vector<engine::Analytics::Event> Events() const;
    std::vector<std::string> EventNames() const;
    // The last event of that name (an empty one with an empty name if there is none).
    engine::Analytics::Event Last(const std::string& name) const;

private:
    std::unique_ptr<engine::Analytics> analytics_;
    std::ostringstream out_;
    bool quit_ = false;
};

// A preferences store in a fresh folder, installed while it lives; it outlives the game
// runs of a test, as the file on a phone outlives the app.
class ScopedPreferences {
public:
    ScopedPreferences();
    ~ScopedPreferences();
    engine::PreferencesStore& store() { return *store_; }

private:
    TempDirectory dir_;
    std::unique_ptr<engine::PreferencesStore> store_;
};

// The near-solved game of the two-colour sphere: three quarter turns of the ring under
// TwoColorTurnDrag away from solved, so one more such drag solves it. Made by playing it,
// once, in a store of its own: call it before installing the test's store.
std::string NearSolvedTwoColorGame();
// An upward drag on the lower left of the front at 720 x 1280: a quarter turn of the
// front ring (the left column behind it is fixed).
inline constexpr const char* TwoColorTurnDrag = "drag 220 580 220 840 120\nwait 1 seconds\n";

} // namespace testing_support
