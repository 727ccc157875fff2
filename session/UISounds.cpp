/*
 * Plays one click clip for buttons and toggles. Start hooks the controls under the configured
 * roots, and Hook can be called later for objects added at run time.
 */
#include "session/UISounds.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Toggle.h"

void UISounds::PlayClick() {
    // Looked up at the first click and kept; without a source or a clip the click is silent.
    if (!audioSource) audioSource = gameObject().GetComponent<engine::AudioSource>();
    if (audioSource && ClickClip) audioSource->PlayOneShot(ClickClip);
}

void UISounds::Start() {
    for (engine::GameObject* root : ClickRoots)
        if (root) Hook(*root);
}

int UISounds::Hook(engine::GameObject& root) {
    int added = 0;
    for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(true)) {
        // The insert fails for a control seen before, so overlapping roots do not make it click
        // twice.
        if (!hooked_.insert(b).second) continue;
        b->onClick.AddListener([this] { PlayClick(); }, this);
        ++added;
    }
    // A switch clicks on every change the player makes; silent sets detach the handlers,
    // so they stay quiet.
    for (engine::Toggle* t : root.GetComponentsInChildren<engine::Toggle>(true)) {
        if (!hooked_.insert(t).second) continue;
        t->onValueChanged.AddListener([this](bool) { PlayClick(); }, this);
        ++added;
    }
    return added;
}
