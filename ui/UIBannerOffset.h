#pragma once
// A user-interface element that moves up out of the banner's way while a banner is shown,
// and back when it is hidden. Every element is registered for as long as it exists.
#include <vector>

#include "platform/engine/scene/Component.h"

class UIBannerOffset : public engine::Component {
public:
    // Editor value: how far the element moves up, in its local units.
    float Offset = 0.0f;

    // Whether this element carries the shift now.
    bool applied = false;

    inline static bool bannerShown = false;
    inline static std::vector<UIBannerOffset*> list;

    // Moves this element in or out of the banner's way.
    void OnBannerShown(bool shown);
    static void OnBannerShown();
    static void OnBannerHidden();

    void Awake() override;
    void OnDestroy() override;
};
