// The scene's sound objects as the game builds them: the clips reach the components off
// the first frame, every control under the canvas clicks, and the two switched objects
// silence the effects and the music.
#include <gtest/gtest.h>

#include <atomic>

#include "content/MusicComposer.h"
#include "content/SoundClips.h"
#include "content/SoundsContent.h"
#include "core/SphereEvents.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/headless/HeadlessBackend.h"
#include "session/GameSounds.h"
#include "session/WinSound.h"

namespace {

content::SoundLoader::Clips ShortClips() {
    content::SoundLoader::Clips c;
    c.rotation = content::SoundClips::Rotation();
    c.rotationStopped = content::SoundClips::RotationStopped();
    c.rotationCanceled = content::SoundClips::RotationCanceled();
    c.click = content::SoundClips::Click();
    c.winJingle = content::SoundClips::WinJingle();
    c.music = content::MusicComposer::Compose(1);
    return c;
}

TEST(SoundsContent, SwitchedObjectsSilenceTheirSources) {
    engine::HeadlessBackend backend(720, 1280, 0.02);
    engine::Engine eng(backend);
    auto& scene = eng.scene();
    scene.BeginLoad();
    auto* canvas = scene.CreateObject("Canvas");
    auto* button = scene.CreateObject("Undo", canvas)->AddComponent<engine::Button>();
    auto* toggle = scene.CreateObject("Timer Switch", canvas)->AddComponent<engine::Toggle>();
    content::SceneSounds s = content::AddSounds(scene, {canvas}, ShortClips);
    scene.EndLoad();
    eng.Frame();
    s.loader->Finish();
    EXPECT_TRUE(s.musicSource->isPlaying()) << "the music starts when its clip arrives";
    auto& rec = backend.audio();

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* clip;
    };
    const Case cases[] = {
        {"button", [&] { button->Click(); }, "Click"},
        {"switch", [&] { toggle->Press(); }, "Click"},
        {"turn", [] { SphereEvents::RotationPlayed.Invoke(); }, "Rotation"},
        {"settle", [] { SphereEvents::RotationStopped.Invoke(); }, "RotationStopped"},
        {"undo", [] { SphereEvents::RotationCanceled.Invoke(); }, "RotationCanceled"},
        {"win", [] { WinSound::IPlay(); }, "WinJingle"},
    };
    for (bool soundOn : {true, false}) {
        s.soundObject->SetActive(soundOn);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (soundOn ? ", sound on" : ", sound off"));
            rec.ClearRecords();
            c.act();
            EXPECT_EQ(rec.CountPlayed(c.clip), soundOn ? 1 : 0);
        }
    }
    EXPECT_TRUE(s.musicSource->isPlaying()) << "the sound switch leaves the music alone";
    s.musicObject->SetActive(false);
    EXPECT_FALSE(s.musicSource->isPlaying());
    rec.ClearRecords();
    s.musicObject->SetActive(true);
    EXPECT_EQ(rec.CountPlayed("Music"), 1) << "and it comes back with its object";
    eng.Shutdown();
}

// Where the sounds cannot be made on a thread of their own (the browser), they are made
// once the first frame is out, so the player sees the game before that work is done.
TEST(SoundsContent, MadeOnlyOnceTheFirstFrameIsOutWhenAskedTo) {
    engine::HeadlessBackend backend(720, 1280, 0.02);
    engine::Engine eng(backend);
    auto& scene = eng.scene();
    std::atomic<int> made{0};
    scene.BeginLoad();
    content::SceneSounds s = content::AddSounds(
        scene, {}, [&made] { ++made; return ShortClips(); }, true);
    scene.EndLoad();
    eng.Frame();
    EXPECT_EQ(made.load(), 0) << "nothing is made before the first frame is drawn";
    EXPECT_FALSE(s.loader->done());
    eng.Frame();
    s.loader->Finish();
    EXPECT_EQ(made.load(), 1);
    EXPECT_TRUE(s.musicSource->isPlaying());
    eng.Shutdown();
}

// The music is the largest thing the game makes: it is composed only when it can be heard,
// and once it is switched on, not before.
TEST(SoundsContent, MusicIsComposedOnlyWhenItCanBeHeard) {
    struct Case {
        const char* what;
        bool musicOn, canBeHeard;
    };
    for (Case c : {Case{"music on", true, true}, Case{"music switched off", false, true},
                   Case{"no sound at all", true, false}}) {
        SCOPED_TRACE(c.what);
        engine::HeadlessBackend backend(720, 1280, 0.02);
        engine::Engine eng(backend);
        auto& scene = eng.scene();
        std::atomic<int> composed{0};
        scene.BeginLoad();
        content::SceneSounds s = content::AddSounds(scene, {}, [] {
            content::SoundLoader::Clips effects = ShortClips();
            effects.music.reset();
            return effects;
        });
        s.loader->makeMusic = [&composed] {
            ++composed;
            return content::MusicComposer::Compose(1);
        };
        s.loader->composeMusic = c.canBeHeard;
        s.musicObject->SetActive(c.musicOn);
        scene.EndLoad();
        eng.Frame();
        s.loader->Finish();
        const bool heard = c.musicOn && c.canBeHeard;
        EXPECT_EQ(composed.load(), heard ? 1 : 0);
        EXPECT_EQ(s.musicSource->clip != nullptr, heard);
        EXPECT_EQ(s.musicSource->isPlaying(), heard);

        // Switched on later: composed then, and played.
        s.musicObject->SetActive(true);
        eng.Frame();
        if (c.canBeHeard && !c.musicOn) {
            EXPECT_TRUE(eng.FrameWanted().now()) << "the loader looks at the music on the next frame";
        }
        s.loader->Finish();
        EXPECT_EQ(composed.load(), c.canBeHeard ? 1 : 0);
        EXPECT_EQ(s.musicSource->isPlaying(), c.canBeHeard);
        eng.Shutdown();
    }
}

} // namespace
