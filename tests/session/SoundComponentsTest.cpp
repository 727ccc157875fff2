// The sound components in a small scene on the headless mixer: what reaches the mixer,
// what the switches silence by deactivating the objects carrying the sources, the music's
// fade-in and its lowering under the statistics display, all on game time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/SphereEvents.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/tween/Tweens.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Toggle.h"
#include "session/GameSounds.h"
#include "session/MusicBehaviour.h"
#include "session/StatsMusicBehaviour.h"
#include "session/UISounds.h"
#include "session/WinSound.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Builds a small scene of sound components on synthetic clips, triggers them, and checks either
// the play records of the headless mixer or the volume of the music source. The SoundScene fixture
// wires the objects once, and the tests step frames by hand, so game time moves only as far as
// they ask. Static calls, sphere events and widget clicks are all judged by the same count of
// plays per clip name. The volume tests share one music source on which the fade-in and the
// statistics lowering both act, so the expected level is the product of the two.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    c->sampleRate = 8000;
    // The clip's duration lies in its sample count: 0.05 s at 8000 samples per second gives 400
    // samples, the 60 s music 480000.
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.1f);
    return c;
}

// The layout the game uses: the effects under one object, the music under another.
class SoundScene : public enginetest::EngineTest {
protected:
    SoundScene() {
        scene().BeginLoad();
        soundGO = scene().CreateObject("Sounds");
        // The effect sources must not start by themselves, since a sound may reach the mixer only
        // when a test triggers it. The music source below keeps its default and is expected to be
        // playing after the first frame.
        soundGO->AddComponent<engine::AudioSource>()->playOnAwake = false;
        game = soundGO->AddComponent<GameSounds>();
        game->RotationClip = Clip("rotation", 0.05f);
        game->RotationStoppedClip = Clip("stopped", 0.1f);
        game->RotationCanceledClip = Clip("cancelled", 0.1f);
        // The win and click objects are children of the sounds object, so deactivating that one
        // parent silences all the effects while the music, a separate root, plays on.
        auto* winObj = scene().CreateObject("Win Sound", soundGO);
        winObj->AddComponent<engine::AudioSource>()->playOnAwake = false;
        win = winObj->AddComponent<WinSound>();
        win->_winSound = Clip("win", 3.0f);
        auto* uiObj = scene().CreateObject("UI Sounds", soundGO);
        uiObj->AddComponent<engine::AudioSource>()->playOnAwake = false;
        ui = uiObj->AddComponent<UISounds>();
        ui->ClickClip = Clip("click", 0.05f);

        musicGO = scene().CreateObject("Music");
        music = musicGO->AddComponent<engine::AudioSource>();
        music->loop = true;
        music->clip = Clip("music", 60.0f);
        fade = musicGO->AddComponent<MusicBehaviour>();
        fade->MusicSource = music;

        statsGO = scene().CreateObject("Statistics");
        stats = statsGO->AddComponent<StatsMusicBehaviour>();
        stats->Music = fade;
        // The statistics start closed, and the tests open them by activating this object.
        statsGO->SetActive(false);
        scene().EndLoad();
    }
    // Shutting down here clears the static GameSounds and WinSound instances while the engine
    // still exists. SoundForwarders needs both to be null when it begins, whichever test ran
    // before it.
    ~SoundScene() override { eng.Shutdown(); }

    // Counts by clip name, which is why each clip in the fixture has a name of its own.
    int Played(const std::string& clip) { return backend.audio().CountPlayed(clip); }
    // Runs frames until `seconds` more of game time have passed.
    void RunGameSeconds(float seconds) {
        // The small margin keeps rounding in the summed frame times from costing an extra frame.
        // Game time must be running, because with a time scale of 0 the loop below would never
        // end.
        const float until = engine::Time::time() + seconds - 1e-4f;
        while (engine::Time::time() < until) eng.Frame();
    }

    // These point into the scene, which owns the objects, so they are valid only until the fixture
    // shuts the engine down.
    engine::GameObject *soundGO, *musicGO, *statsGO;
    GameSounds* game;
    WinSound* win;
    UISounds* ui;
    engine::AudioSource* music;
    MusicBehaviour* fade;
    StatsMusicBehaviour* stats;
};

struct SoundCase {
    const char* what;
    std::function<void()> play;
    const char* clip;
};

// The click entry captures the caller's pointer variable by reference, so that variable must
// outlive the returned list; the fixture's member does. The rotation clips appear twice, once
// through the static call and once through the sphere event, to cover both routes.
std::vector<SoundCase> EverySound(UISounds*& ui) {
    return {{"IPlayRotation", [] { GameSounds::IPlayRotation(); }, "rotation"},
            {"IPlayRotationStopped", [] { GameSounds::IPlayRotationStopped(); }, "stopped"},
            {"IPlayRotationCanceled", [] { GameSounds::IPlayRotationCanceled(); }, "cancelled"},
            {"sphere turned", [] { SphereEvents::RotationPlayed.Invoke(); }, "rotation"},
            {"sphere settled", [] { SphereEvents::RotationStopped.Invoke(); }, "stopped"},
            {"sphere undid", [] { SphereEvents::RotationCanceled.Invoke(); }, "cancelled"},
            {"WinSound::IPlay", [] { WinSound::IPlay(); }, "win"},
            {"UISounds::PlayClick", [&ui] { ui->PlayClick(); }, "click"}};
}

TEST_F(SoundScene, EverySoundReachesTheMixerOnlyWhileItsObjectIsActive) {
    eng.Frame();
    // The third pass checks the way back: after off and on again a trigger must give exactly one
    // play, so a listener that was lost (0) or added twice (2) would show.
    for (const bool soundOn : {true, false, true}) {
        soundGO->SetActive(soundOn);
        for (const SoundCase& c : EverySound(ui)) {
            SCOPED_TRACE(std::string(c.what) + (soundOn ? " with sound on" : " with sound off"));
            // Cleared for each trigger because several of them play the same clip; otherwise the
            // sphere event would find the static call's play still counted.
            backend.audio().ClearRecords();
            c.play();
            EXPECT_EQ(Played(c.clip), soundOn ? 1 : 0);
        }
    }
}

// Uses no fixture, because it needs the static instances in each state in turn: none yet, created
// but asleep, awake, and destroyed.
TEST(SoundForwarders, DoNothingWithoutAnInstance) {
    const std::function<void()> forwarders[] = {GameSounds::IPlayRotation, GameSounds::IPlayRotationStopped,
                                                GameSounds::IPlayRotationCanceled, WinSound::IPlay, WinSound::IStop};
    // Before any component exists.
    ASSERT_EQ(GameSounds::I, nullptr);
    ASSERT_EQ(WinSound::I, nullptr);
    for (const auto& f : forwarders) f();

    // On an object that has never been active: the components have not woken.
    engine::HeadlessBackend backend;
    engine::Engine eng(backend);
    auto* hidden = eng.scene().CreateObject("Hidden Sounds");
    // Deactivated before the components are added, so they join an inactive object and do not
    // wake.
    hidden->SetActive(false);
    hidden->AddComponent<engine::AudioSource>()->playOnAwake = false;
    hidden->AddComponent<GameSounds>()->RotationClip = Clip("rotation", 0.05f);
    hidden->AddComponent<WinSound>()->_winSound = Clip("win", 1.0f);
    eng.Frame();
    for (const auto& f : forwarders) f();
    EXPECT_TRUE(backend.audio().played().empty());
    EXPECT_EQ(GameSounds::I, nullptr);
    EXPECT_EQ(WinSound::I, nullptr);

    // Once awake they play; once destroyed they are quiet again.
    hidden->SetActive(true);
    // No frame runs after the activation, so the components must wake within SetActive for both
    // calls to be heard.
    GameSounds::IPlayRotation();
    WinSound::IPlay();
    EXPECT_EQ(backend.audio().played().size(), 2u);
    eng.Shutdown();
    EXPECT_EQ(GameSounds::I, nullptr);
    EXPECT_EQ(WinSound::I, nullptr);
}

TEST_F(SoundScene, StopCutsAWinJingleStillPlaying) {
    eng.Frame();
    WinSound::IPlay();
    WinSound::IPlay();
    // One second into a three-second clip the source must still be playing, or the check after the
    // stop would prove nothing. A single stop has to be enough after two plays.
    RunGameSeconds(1.0f);
    auto* source = win->gameObject().GetComponent<engine::AudioSource>();
    ASSERT_TRUE(source->isPlaying());
    WinSound::IStop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(music->isPlaying()) << "only the jingle stops";
}

TEST_F(SoundScene, EveryButtonAndSwitchUnderTheRootsClicks) {
    auto* canvas = scene().CreateObject("Canvas");
    auto* panel = scene().CreateObject("Closed Panel", canvas);
    auto* b1 = scene().CreateObject("Play", canvas)->AddComponent<engine::Button>();
    auto* b2 = scene().CreateObject("Later", panel)->AddComponent<engine::Button>();
    auto* t1 = scene().CreateObject("Switch", panel)->AddComponent<engine::Toggle>();
    panel->SetActive(false);
    auto* outside = scene().CreateObject("Elsewhere")->AddComponent<engine::Button>();
    // The roots have to be set before the first frame, when the hooking happens. The panel is
    // already inactive by then, so the search must reach inactive children too.
    ui->ClickRoots = {canvas};
    eng.Frame();  // hooked before the first frame
    EXPECT_EQ(ui->Hook(*canvas), 0) << "hooking again adds no second click";
    panel->SetActive(true);

    struct Case {
        const char* what;
        std::function<void()> act;
        int clicks;
    };
    // The rows run in order on the same widgets, so a row that switches something off puts it
    // back. The two presses flip the switch both ways.
    const Case cases[] = {
        {"a button", [&] { b1->Click(); }, 1},
        {"a button that was inactive at start-up", [&] { b2->Click(); }, 1},
        {"a switch turned on", [&] { t1->Press(); }, 1},
        {"a switch turned off", [&] { t1->Press(); }, 1},
        {"a switch set silently", [&] {
             // With the handlers taken off, the new value notifies nobody; they are moved back
             // afterwards so that the switch is left as it was.
             auto h = t1->onValueChanged.Detach();
             t1->setIsOn(!t1->isOn());
             t1->onValueChanged.Attach(std::move(h));
         }, 0},
        {"a button that is not interactable", [&] {
             b1->interactable = false;
             b1->Click();
             b1->interactable = true;
         }, 0},
        {"a button outside the roots", [&] { outside->Click(); }, 0},
        {"a button with sound off", [&] {
             soundGO->SetActive(false);
             b1->Click();
             soundGO->SetActive(true);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.audio().ClearRecords();
        c.act();
        EXPECT_EQ(Played("click"), c.clicks);
    }
}

TEST_F(SoundScene, MusicFadesInOverStartUpTimeOnGameTime) {
    eng.Frame();  // the fade starts before the first frame
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->isPlaying());
    struct Step {
        float after;  // game seconds since the last row
        float volume;
        float timeScale = 1.0f;
    };
    // The volume is the elapsed game time over three seconds: 0.5 s gives 1/6, 1.0 s gives 1/3,
    // 1.5 s gives 0.5 with the pause not counted, 2.5 s gives 5/6, and from 3 s on it stays at 1.
    const Step steps[] = {
        {0.5f, 0.5f / 3.0f},
        {0.5f, 1.0f / 3.0f},   // about a third one second in
        {1.0f, 0.0f, 0.0f},    // paused: game time stands still, so does the fade
        {0.5f, 0.5f},
        {1.0f, 5.0f / 6.0f},
        {0.5f, 1.0f},          // full from StartUpTime on
        {2.0f, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "at game time " << engine::Time::time() << " + " << s.after);
        // RunGameSeconds would never return while time stands still, so a paused row runs a number
        // of frames instead, 1.0 / 0.02 = 50, and compares with the level before the pause. Its
        // volume column is not read.
        if (s.timeScale == 0.0f) {
            const float before = music->volume();
            engine::Time::setTimeScale(0.0f);
            Frames(static_cast<int>(s.after / 0.02f));
            engine::Time::setTimeScale(1.0f);
            EXPECT_FLOAT_EQ(music->volume(), before);
            continue;
        }
        RunGameSeconds(s.after);
        EXPECT_NEAR(music->volume(), s.volume, 0.021f);
    }
}

TEST_F(SoundScene, MusicTurnedOnLaterFadesInFromThen) {
    musicGO->SetActive(false);
    // Longer than the three-second fade, so a fade counted from the start of the game would
    // already be at full volume when the music is turned on.
    RunGameSeconds(5.0f);
    EXPECT_FALSE(music->isPlaying());
    musicGO->SetActive(true);
    eng.Frame();
    EXPECT_LT(music->volume(), 0.05f);
    RunGameSeconds(1.5f);
    EXPECT_NEAR(music->volume(), 0.5f, 0.021f);
}

TEST_F(SoundScene, StatisticsLowerTheMusicAndCloseWithoutAJump) {
    RunGameSeconds(3.5f);
    ASSERT_FLOAT_EQ(music->volume(), 1.0f);
    struct Step {
        const char* what;
        std::function<void()> act;
        float seconds;
        float low, high;  // volume range after `seconds` of game time
    };
    // After 1.05 s the one-second change is complete and the range is a single value. At 0.4 s it
    // is under way: a linear change would stand at 1 - 0.4 * 0.5 = 0.8, and the wide range leaves
    // room for easing.
    const Step steps[] = {
        {"open", [&] { statsGO->SetActive(true); }, 1.05f, 0.5f, 0.5f},
        {"close", [&] { statsGO->SetActive(false); }, 1.05f, 1.0f, 1.0f},
        {"open again", [&] { statsGO->SetActive(true); }, 0.4f, 0.55f, 0.9f},
        {"closed within the second", [&] { statsGO->SetActive(false); }, 1.05f, 1.0f, 1.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        float previous = music->volume();
        s.act();
        // Frame by frame the volume moves in small steps, never jumping.
        const float until = engine::Time::time() + s.seconds;
        while (engine::Time::time() < until) {
            eng.Frame();
            // A jump between the two levels would be 0.5 in one frame, ten times this limit.
            EXPECT_LT(std::fabs(music->volume() - previous), 0.05f);
            previous = music->volume();
        }
        EXPECT_GE(music->volume(), s.low - 1e-4f);
        EXPECT_LE(music->volume(), s.high + 1e-4f);
        EXPECT_EQ(engine::Tweens::IsTweening(StatsMusicBehaviour::TweenId), s.seconds < 1.0f);
    }
}

TEST_F(SoundScene, StatisticsOpenedDuringTheFadeInLowerItAndKeepItLowered) {
    RunGameSeconds(0.5f);
    statsGO->SetActive(true);
    // Lowered as it fades in: half of the fade's level once the lowering has run...
    RunGameSeconds(1.0f);
    // The fade has run 1.5 of its 3 seconds and stands at 0.5; the lowering halves that to 0.25.
    EXPECT_NEAR(music->volume(), 0.5f * 0.5f, 0.021f);
    // ...and still half once the fade has ended.
    RunGameSeconds(2.0f);
    EXPECT_NEAR(music->volume(), 0.5f, 0.021f);
    statsGO->SetActive(false);
    RunGameSeconds(1.05f);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
}

TEST_F(SoundScene, StatisticsLoweringStandsStillWhilePaused) {
    RunGameSeconds(3.5f);
    statsGO->SetActive(true);
    RunGameSeconds(0.3f);
    const float reached = music->volume();
    engine::Time::setTimeScale(0.0f);
    // Fifty frames are about a second, enough for a change running on real time to finish and be
    // noticed.
    Frames(50);
    EXPECT_FLOAT_EQ(music->volume(), reached);
    engine::Time::setTimeScale(1.0f);
    RunGameSeconds(1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
}

} // namespace
