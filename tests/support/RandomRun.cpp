/*
 * Drives a whole game through a series of actions and checks the invariants after each one. Both
 * entry points share one loop and differ only in where the next action comes from: a random player
 * looking at the current scene, or a given list. The loop works on an Install, which replaces the
 * harness on a restart while preferences, log and screen size carry over. A run ends early at the
 * first broken invariant.
 */
#include "tests/support/RandomRun.h"

#include <functional>
#include <memory>
#include <sstream>

#include "content/GameScene.h"
#include "core/Sphere.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameInvariants.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RandomPlayer.h"

namespace testing_support {

namespace {

// One install of the game: its preferences and log outlive the app's runs.
class Install {
public:
    explicit Install(RandomRunScreen screen) : screen_(screen) { start(); }
    ~Install() {
        // The invariants are built on the harness, so they go first; Perform keeps the same order.
        invariants_.reset();
        harness_.reset();
    }

    GameHarness& harness() { return *harness_; }

    std::vector<std::string> Perform(const RandomAction& a) {
        if (a.kind == RandomAction::Kind::Restart) {
            invariants_.reset();
            harness_->Quit();
            // Dropped before start(), whose assignment would otherwise build the new harness while
            // the old one still lived.
            harness_.reset();
            start();
            harness_->Frames(1);  // the new run's first frame
        } else {
            harness_->Run(a.Script());
            // A phone turned stays turned when the game starts again.
            if (a.kind == RandomAction::Kind::Resize) screen_ = {a.x, a.y};
        }
        return invariants_->Check();
    }

    // Where the shown sphere's centre is on the screen.
    void SphereOnScreen(int& x, int& y) const {
        // The middle of the screen stands in when there is no current sphere or no camera.
        x = screen_.width / 2;
        y = screen_.height / 2;
        const content::GameScene& g = harness_->game;
        if (!g.switcher->CurrentSphere || !g.camera) return;
        const engine::Vector3 p = g.camera->WorldToScreenPoint(g.switcher->CurrentSphere->gameObject().transform().position());
        x = static_cast<int>(p.x);
        y = static_cast<int>(p.y);
    }

private:
    void start() {
        content::GameSceneOptions options;
        // The win action presses F12, the developer's win key, so these keys must be on.
        options.developerKeys = true;
        harness_ = std::make_unique<GameHarness>(options, screen_.width, screen_.height);
        invariants_ = std::make_unique<GameInvariants>(*harness_, log_);
    }

    RandomRunScreen screen_;
    // Preferences and log are declared before the harness, so they exist before it starts and
    // outlive it.
    ScopedPreferences prefs_;
    LogCapture log_;
    std::unique_ptr<GameHarness> harness_;
    std::unique_ptr<GameInvariants> invariants_;
};

RandomRunResult run(RandomRunScreen screen, size_t count, const std::function<RandomAction(Install&, size_t)>& next) {
    RandomRunResult result;
    Install install(screen);
    for (size_t i = 0; i < count; ++i) {
        // The next action is chosen after the previous one was performed, so a player sees its
        // outcome. It is stored before it runs, which makes the breaking action the last in the
        // list.
        result.actions.push_back(next(install, i));
        result.broken = install.Perform(result.actions.back());
        if (!result.ok()) break;
    }
    return result;
}

} // namespace

std::string RandomRunResult::Report() const {
    std::ostringstream s;
    if (ok()) return "everything held after " + std::to_string(actions.size()) + " actions";
    // Past the check above something is broken, which takes a performed action, so back() has an
    // element.
    s << "after action " << actions.size() << " (" << actions.back().Text() << "):\n";
    for (const std::string& b : broken) s << "  " << b << '\n';
    s << "actions: \"" << ActionsText(actions) << "\"";
    return s.str();
}

RandomRunResult PlayRandomly(uint32_t seed, int count, RandomRunScreen screen) {
    RandomPlayer player(seed, screen.width, screen.height);
    return run(screen, static_cast<size_t>(count), [&player](Install& install, size_t) {
        int x = 0, y = 0;
        install.SphereOnScreen(x, y);
        return player.Next(install.harness().eng->scene(), x, y);
    });
}

// Coordinates are absolute pixels, so a replay needs the screen size that the recorded run started
// with.
RandomRunResult Replay(const std::vector<RandomAction>& actions, RandomRunScreen screen) {
    return run(screen, actions.size(), [&actions](Install&, size_t i) { return actions[i]; });
}

} // namespace testing_support
