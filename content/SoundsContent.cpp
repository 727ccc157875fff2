/*
 * Creates a scene's audio objects and wires them together: effect sources with their components, a
 * looping music source, and the loader that serves them. AddSounds sets no clips itself; the
 * components and the music source get theirs when the loader hands them over, in a later update or
 * in Finish. AddStatsMusic comes afterwards, as it needs the music behaviour from the returned
 * SceneSounds.
 */
#include "content/SoundsContent.h"

#include "content/SoundLoader.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "session/GameSounds.h"
#include "session/MusicBehaviour.h"
#include "session/StatsMusicBehaviour.h"
#include "session/UISounds.h"
#include "session/WinSound.h"

namespace content {
namespace {

// An effect must not sound by itself when its object is switched on, hence playOnAwake is off.
engine::AudioSource* effectSource(engine::GameObject* o) {
    auto* s = o->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    return s;
}

} // namespace

SceneSounds AddSounds(engine::Scene& scene, std::vector<engine::GameObject*> clickRoots,
                      std::function<SoundLoader::Clips()> makeClips, bool afterFirstFrame) {
    SceneSounds s;
    s.soundObject = scene.CreateObject("Sounds");
    effectSource(s.soundObject);
    s.gameSounds = s.soundObject->AddComponent<GameSounds>();
    s.gameSounds->SnapPulseMilliseconds = SoundsValues::SnapPulseMilliseconds;
    auto* win = scene.CreateObject("Win Sound", s.soundObject);
    effectSource(win);
    s.winSound = win->AddComponent<WinSound>();
    auto* click = scene.CreateObject("UI Sounds", s.soundObject);
    effectSource(click);
    s.uiSounds = click->AddComponent<UISounds>();
    s.uiSounds->ClickRoots = std::move(clickRoots);

    s.musicObject = scene.CreateObject("Music");
    s.musicSource = s.musicObject->AddComponent<engine::AudioSource>();
    s.musicSource->loop = true;
    // SoundLoader::handOverMusic reads this flag too: it calls Play() if the source is on when the
    // clip arrives.
    s.musicSource->playOnAwake = true;
    s.music = s.musicObject->AddComponent<MusicBehaviour>();
    s.music->MusicSource = s.musicSource;
    s.music->StartUpTime = SoundsValues::StartUpTime;

    // On an object of its own: the switches must not stop the hand-over of the clips.
    auto* loaderObj = scene.CreateObject("Sound Loader");
    s.loader = loaderObj->AddComponent<SoundLoader>();
    s.loader->sounds = s.gameSounds;
    s.loader->winSound = s.winSound;
    s.loader->uiSounds = s.uiSounds;
    s.loader->musicSource = s.musicSource;
    // May be empty: the loader then runs MakeEffects.
    s.loader->make = std::move(makeClips);
    // Comes last because it may launch the worker at once, with whatever make function is set at
    // that moment.
    s.loader->Begin(afterFirstFrame);
    return s;
}

StatsMusicBehaviour* AddStatsMusic(engine::GameObject& statisticsDisplay, const SceneSounds& sounds) {
    auto* b = statisticsDisplay.AddComponent<StatsMusicBehaviour>();
    b->Music = sounds.music;
    return b;
}

} // namespace content
