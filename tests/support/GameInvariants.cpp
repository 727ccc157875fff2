/*
 * Compares the running game's state with what its screens show and returns a sentence for each
 * mismatch. The constructor collects the screens and adds a PlayWatch object to the scene, which
 * gathers what happens between checks. Check takes those problems first, then lets the single
 * checks append to one list, and adds new log errors last. It remembers what it has already seen,
 * so two calls in a row can give different answers. Everything reads through the harness, so Check
 * must be called before the harness quits.
 */
#include "tests/support/GameInvariants.h"

#include <cmath>
#include <sstream>

#include "core/GateFlags.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/UIRaycaster.h"
#include "session/MusicBehaviour.h"
#include "session/PauseController.h"
#include "tests/support/ControlsOnScreen.h"
#include "tests/support/Drawn.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlayWatch.h"
#include "ui/GamePrefs.h"
#include "ui/UISettings.h"

namespace testing_support {

namespace {
// On its way out: a closing animation that has not ended yet.
bool closing(const engine::PanelTween& t) { return !t.isOpen() && t.isPlaying(); }
} // namespace

// Keeps pointers to the harness, the log and objects of the scene, so all of them must outlive the
// calls to Check.
GameInvariants::GameInvariants(GameHarness& harness, LogCapture& log) : harness_(&harness), log_(&log) {
    const content::GameScene& g = harness.game;
    auto* watchObject = harness.eng->scene().CreateObject("Play Watch");
    watch_ = watchObject->AddComponent<PlayWatch>();
    watch_->Game = &harness.game;
    auto popUp = [](std::string name, UISettings* p) { return Screen{std::move(name), &p->gameObject(), p->Tweens}; };
    screens_ = {Screen{"pause menu", g.pause.root, g.pause.pause->Tweens},
                popUp("skip question", g.pause.skipPopUp),
                popUp("restart question", g.pause.restartPopUp),
                popUp("switch question", g.pause.switchPopUp),
                popUp("settings", g.settingsPanel.popUp),
                popUp("rate window", g.rate.popUp),
                Screen{"help overlay", g.help.help, {}},
                Screen{"statistics screen", g.stats.Screen.Root, {g.stats.Screen.Panel}}};
    // Errors logged before this point are not held against the game.
    logSeen_ = log.Errors().size();
}

std::vector<std::string> GameInvariants::Check() {
    std::vector<std::string> broken = watch_->TakeProblems();
    checkPause(broken);
    checkTimeScale(broken);
    checkScreens(broken);
    checkWinDisplay(broken);
    checkMusic(broken);
    checkSavedGames(broken);
    checkControlsOnScreen(broken);
    const std::vector<std::string> errors = log_->Errors();
    // Reports just the errors added since the last call: with 3 seen and 5 in the log, the fourth
    // and fifth.
    for (size_t i = logSeen_; i < errors.size(); ++i) broken.push_back("error in the log: " + errors[i]);
    logSeen_ = errors.size();
    return broken;
}

void GameInvariants::checkPause(std::vector<std::string>& broken) const {
    const PauseController& pause = *harness_->game.pause.pause;
    // Starts false for a menu without tweens; otherwise the loop below would leave an empty list
    // counted as open.
    bool allOpen = !pause.Tweens.empty();
    for (const engine::PanelTween* t : pause.Tweens) allOpen = allOpen && t->isOpen();
    // isOpen already holds while the panel is opening, so the pause flag and the panel are
    // expected to change together.
    const bool panelUp = harness_->game.pause.root->activeInHierarchy() && allOpen;
    // While resuming, the panel is no longer open but the pause still holds, so the comparison
    // below would report a fault where there is none.
    if (pause.Resuming()) {
        if (!GateFlags::Paused) broken.push_back("the pause menu is closing but the game is not paused");
        return;  // the panel closes while the game stays paused
    }
    if (GateFlags::Paused != panelUp)
        broken.push_back(GateFlags::Paused ? "paused, but the pause menu is neither open nor opening"
                                                 : "not paused, but the pause menu is open or opening");
}

void GameInvariants::checkTimeScale(std::vector<std::string>& broken) const {
    // Compared with exactly zero: slow motion counts as running.
    const bool stopped = engine::Time::timeScale() == 0.0f;
    const bool shouldStop = GateFlags::Paused || GateFlags::HelpActive;
    if (stopped != shouldStop) {
        std::ostringstream s;
        s << "time scale " << engine::Time::timeScale() << " with paused " << GateFlags::Paused << " and help "
          << GateFlags::HelpActive;
        broken.push_back(s.str());
    }
}

// A screen takes input as soon as one of its own controls can be tapped. Being interactable is not
// enough: a tap at the control's centre must land on that very control, so one covered by another
// screen does not count.
bool GameInvariants::takesInput(const Screen& screen) const {
    const engine::Scene& scene = harness_->eng->scene();
    for (engine::Selectable* c : screen.root->GetComponentsInChildren<engine::Selectable>()) {
        // A control belongs to the innermost screen it is under.
        const Screen* owner = nullptr;
        // Climbs from the control and stops at the first screen root it meets. A button in a
        // question nested under the pause menu thus belongs to the question and does not make the
        // pause menu count as live.
        for (const engine::Transform* t = &c->gameObject().transform(); t && !owner; t = t->parent())
            for (const Screen& s : screens_)
                if (&t->gameObject() == s.root) owner = &s;
        if (owner != &screen || !c->IsInteractable()) continue;
        auto* rect = c->gameObject().GetComponent<engine::RectTransform>();
        if (rect && engine::UIRaycaster::FindTapTarget(scene, rect->ScreenCenter()) == c) return true;
    }
    return false;
}

void GameInvariants::checkScreens(std::vector<std::string>& broken) const {
    std::vector<std::string> live;
    for (const Screen& s : screens_) {
        if (!s.root->activeInHierarchy() || !takesInput(s)) continue;
        live.push_back(s.name);
        // One closing tween is enough for a message, and the break keeps it to one per screen. The
        // help overlay has no tweens listed, so it takes part only in the count of live screens.
        for (const engine::PanelTween* t : s.tweens)
            if (closing(*t)) {
                broken.push_back("the " + s.name + " takes input while it closes");
                break;
            }
    }
    // Screens may be visible together, as a question over the pause menu; it is two of them
    // answering taps that is wrong.
    if (live.size() > 1) {
        std::string names;
        for (const std::string& n : live) names += (names.empty() ? "" : ", ") + n;
        broken.push_back("more than one screen takes input: " + names);
    }
}

void GameInvariants::checkWinDisplay(std::vector<std::string>& broken) const {
    // During play the win display may be up, so there is nothing to check outside the menu.
    if (!GateFlags::InMenu) return;
    const content::GameScene& g = harness_->game;
    const content::WinStatisticsPanel& panel = g.stats.WinPanel;
    // The win statistics may still be animating out when the menu comes up, so they are let off
    // until the animation ends. The other parts get no such grace.
    bool leaving = false;  // a closing animation still under way is the display going
    for (const engine::PanelTween* t : panel.Root->GetComponentsInChildren<engine::PanelTween>())
        leaving = leaving || closing(*t);
    const std::vector<std::pair<const char*, const engine::GameObject*>> parts = {
        {"congratulations", g.win.congratulations},
        {"unlock label", &g.win.unlockLabel->gameObject()},
        {"continue button", &g.win.continueButton->gameObject()},
        {"retry button", &g.win.retryButton->gameObject()},
        {"share button", &g.win.shareButton->gameObject()},
        {"win statistics", leaving ? nullptr : panel.Root},
    };
    for (const auto& [name, object] : parts)
        if (object && Drawn(*object)) broken.push_back(std::string("the menu shows the win's ") + name);
}

void GameInvariants::checkMusic(std::vector<std::string>& broken) const {
    // With the music off there is no volume to expect.
    if (!watch_->MusicOn()) return;
    const engine::AudioSource& source = *harness_->game.audio.musicSource;
    const float fade = harness_->game.audio.music->StartUpTime;
    const float now = engine::Time::time();
    const float volume = source.volume();
    // Two phases are checked. Music on since time 0 may not run ahead of a straight fade-in: with
    // a fade of 2 s, at 0.5 s the limit is 0.5 / 2 + 0.05 = 0.30. Later the volume must have
    // settled, but that is judged only once the fade and the last change of aim have had time to
    // finish. In between, the stream stays empty and nothing is reported.
    std::ostringstream s;
    if (now < fade && watch_->MusicOnSince() == 0.0f && volume > now / fade + 0.05f) {
        s << "the music is at " << volume << " " << now << " s after start, louder than its fade-in from silence";
    } else if (now - watch_->MusicOnSince() > fade + 0.1f && now - watch_->AimSince() > 1.1f && now > fade + 0.1f) {
        // The statistics screen lowers the music; otherwise it plays at full volume. The 0.02
        // allows for rounding.
        const float aim = watch_->StatisticsShown() ? PlayWatch::LoweredMusic : 1.0f;
        if (std::fabs(volume - aim) > 0.02f)
            s << "the music is at " << volume << " where the screens put it at " << aim;
    }
    if (!s.str().empty()) broken.push_back(s.str());
}

void GameInvariants::checkControlsOnScreen(std::vector<std::string>& broken) const {
    for (const std::string& off : ControlsOffScreen(harness_->eng->scene())) broken.push_back("cut off by the screen: " + off);
}

void GameInvariants::checkSavedGames(std::vector<std::string>& broken) {
    const content::BuiltSpheres& spheres = harness_->game.spheres;
    // Saved games are numbered from 1 and this array from 0, hence type - 1 throughout. The order
    // must follow the numbering.
    const Sphere* const byType[] = {spheres.Sphere2Colors.sphere, spheres.Sphere4Colors.sphere, spheres.Sphere8Colors.sphere};
    for (int type = 1; type <= 3; ++type) {
        std::string text = GamePrefs::SavedSphere(type);
        // An empty text means no saved game. A text already found sound is not parsed again, while
        // a bad one is never remembered and so is reported at each check until it changes.
        if (text.empty() || text == savedSeen_[type - 1]) continue;
        SphereState state;
        std::string error;
        if (!SphereState::FromJson(text, state, &error)) {
            broken.push_back("the saved game of sphere " + std::to_string(type) + " does not read: " + error);
            continue;
        }
        // The live sphere serves as the measure: its own state shows how many segments and groups
        // a fitting save must have.
        const SphereState own = byType[type - 1]->Save();
        if (state.SegmentStates.size() != own.SegmentStates.size() || state.GroupStates.size() != own.GroupStates.size())
            broken.push_back("the saved game of sphere " + std::to_string(type) + " does not fit its sphere");
        else
            savedSeen_[type - 1] = std::move(text);
    }
}

} // namespace testing_support
