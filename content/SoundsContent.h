#pragma once
// The game's sound and music objects, as the scene holds them: the effects (turning
// sounds, win jingle, interface click) under one object that the sound switch turns on
// and off, the music under another that the music switch turns on and off. The clips
// are made off the first frame by the SoundLoader.
#include <functional>
#include <vector>

#include "content/SoundLoader.h"

class GameSounds;
class MusicBehaviour;
class StatsMusicBehaviour;
class UISounds;
class WinSound;
namespace engine {
class AudioSource;
class GameObject;
class Scene;
}

namespace content {

struct SceneSounds {
    engine::GameObject* soundObject = nullptr;  // UISoundToggle's SoundGO
    engine::GameObject* musicObject = nullptr;  // UISoundToggle's MusicGO
    GameSounds* gameSounds = nullptr;
    WinSound* winSound = nullptr;
    UISounds* uiSounds = nullptr;
    engine::AudioSource* musicSource = nullptr;
    MusicBehaviour* music = nullptr;
    SoundLoader* loader = nullptr;
};

struct SoundsValues {
    static constexpr float StartUpTime = 3.0f;
    // A snap's buzz: felt as a click, too short to read as an alert.
    static constexpr int SnapPulseMilliseconds = 12;
};

// Every button and switch under `clickRoots` (the canvases) clicks. Call while the scene
// loads; the loader starts at once (or once the first frame is out).
// `makeClips` replaces the game's clips (tests use short ones).
// `afterFirstFrame`: see SoundLoader::Begin.
SceneSounds AddSounds(engine::Scene& scene, std::vector<engine::GameObject*> clickRoots = {},
                      std::function<SoundLoader::Clips()> makeClips = {}, bool afterFirstFrame = false);

// Lowers the music while `statisticsDisplay` is active.
StatsMusicBehaviour* AddStatsMusic(engine::GameObject& statisticsDisplay, const SceneSounds& sounds);

} // namespace content
