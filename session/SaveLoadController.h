#pragma once
// One saved game per sphere in the preferences store, so a level left for the menu, or an
// app closed or sent to the background, goes on where it stopped. A pending tutorial always
// starts from its sphere's fixed arrangement instead. Every finished move is saved too, so
// a crash or a phone ending the app loses at most the move under way; the store takes the
// write off the frame.
#include "platform/engine/scene/Component.h"
#include "session/SphereSwitcher.h"

class SaveLoadController : public engine::Component {
public:
    ::SphereSwitcher* SphereSwitcher = nullptr;

    // Stores the current sphere, unless it is solved, animating or in its tutorial.
    void Save();
    void ResetSave();
    // True when a tutorial arrangement or a saved game was applied to the current sphere.
    bool Load(::SphereSwitcher::SphereType sphereType);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { Save(); }
    void OnApplicationFocus(bool hasFocus) override {
        if (!hasFocus) Save();
    }
};
