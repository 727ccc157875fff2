#pragma once
// A point marker on a segment; the win test checks that it lies inside its side's region.
#include "core/SideColor.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Transform.h"

class WinHelper : public engine::Component {
public:
    SideColor color = SideColor::White;  // informative only

    engine::Vector3 position() const { return transform().position(); }
};
