/*
 * Starts the complete game on a headless backend, steps it frame by frame and tears it down again.
 * The constructor prepares the static state (flags, analytics, random seed) before the engine and
 * scene exist, and Quit destroys the engine while the analytics are still installed. Scripts write
 * into one output stream that TakeOutput empties. NearSolvedTwoColorGame uses a harness of its own
 * to play a saved game into being.
 */
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include "content/SoundLoader.h"
#include "core/Sphere.h"
#include "platform/engine/script/ScriptRunner.h"
#include "platform/engine/time/Time.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Random.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GateFlags.h"
#include "ui/GamePrefs.h"
#include "ui/UIMainMenu.h"

namespace testing_support {

GameHarness::GameHarness(content::GameSceneOptions options, int width, int height)
    : backend(width, height, 1.0 / 60.0) {
    // The flags are static and may hold values from an earlier test. The reset also clears InMenu,
    // so that is set afterwards.
    testsupport::ResetGateFlags();
    GateFlags::InMenu = true;  // as at program start
    analytics_ = std::make_unique<engine::Analytics>(engine::Analytics::Options{});
    engine::Analytics::Install(analytics_.get());
    // A fixed seed, set before the scene is built, makes runs repeatable.
    engine::Random::InitState(11);
    eng = std::make_unique<engine::Engine>(backend);
    game = content::BuildGameScene(eng->scene(), options);
    game.soundLoader->Finish();
}

GameHarness::~GameHarness() {
    Quit();
    // Uninstalled before the analytics_ member is destroyed, so no pointer to it is left behind.
    engine::Analytics::Install(nullptr);
    testsupport::ResetGateFlags();
    GateFlags::InMenu = true;
}

bool GameHarness::Run(const std::string& script) {
    std::ostringstream err;
    engine::ScriptRunner runner(*eng, backend, out_, err);
    bool ok = runner.RunString(script);
    EXPECT_TRUE(ok) << err.str();
    return ok;
}

std::string GameHarness::TakeOutput() {
    std::string s = out_.str();
    out_.str("");
    return s;
}

void GameHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) eng->Frame();
}

void GameHarness::Seconds(float seconds) {
    const float until = engine::Time::time() + seconds;
    // Game time can stand still, as under a pause; the guard then ends the loop after 100000
    // frames.
    int guard = 0;
    while (engine::Time::time() < until && guard++ < 100000) eng->Frame();
}

bool GameHarness::UntilPlayable(float limit) {
    // The backend steps 1/60 s a frame, so the default limit of 15 s is 900 frames.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        eng->Frame();
        if (!game.animator->Animating() && game.switcher->CurrentSphere && !game.switcher->CurrentSphere->Animating) return true;
    }
    return false;
}

void GameHarness::Quit() {
    // The destructor calls this too, so a second call does nothing. Afterwards eng is null, and
    // Run, Frames and the other stepping calls must not be used.
    if (quit_) return;
    quit_ = true;
    eng->Shutdown();
    eng.reset();
}

std::vector<engine::Analytics::Event> GameHarness::Events() const { return analytics_->Recorded(); }

std::vector<std::string> GameHarness::EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : Events()) names.push_back(e.name);
    return names;
}

engine::Analytics::Event GameHarness::Last(const std::string& name) const {
    auto all = Events();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->name == name) return *it;
    return {};
}

ScopedPreferences::ScopedPreferences()
    : store_(std::make_unique<engine::PreferencesStore>(dir_.File("preferences.sqlite"))) {
    engine::PlayerPrefs::SetStore(store_.get());
}

// Runs before the members go: first the store is uninstalled, then store_ is destroyed, then its
// folder.
ScopedPreferences::~ScopedPreferences() { engine::PlayerPrefs::SetStore(nullptr); }

std::string NearSolvedTwoColorGame() {
    // Played on the first call and kept. That call ends with no preferences store installed,
    // because the inner ScopedPreferences clears it.
    static const std::string made = [] {
        ScopedPreferences own;  // its run leaves nothing in the caller's store
        GamePrefs::SetTutorial(0, true);  // a regular game: every ring turns freely
        content::GameSceneOptions o;
        o.scrambleTurns = 0;
        o.startLevel = LevelType::TwoColors;
        GameHarness h(o);
        std::string script = "wait 10 frames\n";
        for (int i = 0; i < 3; ++i) script += TwoColorTurnDrag;
        h.Run(script);
        // Catches a drag that missed the ring, which would otherwise yield a wrong saved game
        // unnoticed.
        EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, 3);
        return h.game.switcher->CurrentSphere->Save().ToJson();
    }();
    return made;
}

} // namespace testing_support
