#pragma once
// One coloured side of the solved sphere: a fixed box in space (the bounds of this
// object's mesh renderer) and the markers that must all be inside it.
#include <vector>

#include "core/SideColor.h"
#include "platform/engine/scene/Component.h"

class WinHelper;

class SideHelper : public engine::Component {
public:
    SideColor _color = SideColor::White;
    std::vector<WinHelper*> helpers;

    bool IsPassed() const;
    // Authoring: collects every marker of the scene that lies in this side's box.
    void UpdateWinHelpers();
};
