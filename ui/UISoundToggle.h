#pragma once
// The sound and music switches. Sound and music are switched by activating or
// deactivating the objects that carry their sources; a switch that is on means off.
#include <vector>

#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
class Toggle;
}

class UISoundToggle : public engine::Component {
public:
    engine::GameObject* MusicGO = nullptr;
    engine::GameObject* SoundGO = nullptr;
    std::vector<engine::Toggle*> SoundToggles;
    std::vector<engine::Toggle*> MusicToggles;

    // Add a switch, show it in the stored state and make its changes call ToggleSound or
    // ToggleMusic.
    void BindSound(engine::Toggle* toggle);
    void BindMusic(engine::Toggle* toggle);

    void OnEnable() override;

    void ToggleSound(bool value);
    void ToggleMusic(bool value);
    // Plain on/off for scene controls; nothing is stored.
    void toggleSound(bool value);
    void toggleMusic(bool value);
};
