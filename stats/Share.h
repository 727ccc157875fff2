#pragma once
// The share text of a best result. Filled in with the share text.
#include "platform/engine/scene/Component.h"

class Share : public engine::Component {
public:
    void ShareScore() {}
};
