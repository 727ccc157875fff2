#pragma once
// Interstitials and the banner. Filled in with the ads.
#include "platform/engine/scene/Component.h"

class Ads : public engine::Component {
public:
    inline static Ads* I = nullptr;

    void Awake() override { I = this; }
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }

    void ShowVideo() {}
    void ShowBanner() {}
    void HideBanner() {}
};
