#pragma once
// The click of the interface's controls. Every button and switch under the given roots
// clicks, hooked before the first frame, so a control added to the scene never stays mute.
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scene/Component.h"

namespace engine {
class AudioSource;
class GameObject;
}

class UISounds : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> ClickClip;
    // Canvases (or any objects) whose buttons and switches click; set by the scene.
    std::vector<engine::GameObject*> ClickRoots;

    void PlayClick();

    void Start() override;
    // Makes every button and switch under `root`, inactive ones included, click; a control
    // already hooked is left as it is. Returns how many were newly hooked.
    int Hook(engine::GameObject& root);

private:
    engine::AudioSource* audioSource = nullptr;
    std::unordered_set<const void*> hooked_;
};
