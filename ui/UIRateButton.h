#pragma once
// A control that rates the game: opens the store's page and ends all asking for good.
#include "platform/engine/scene/Component.h"

class UIRateButton : public engine::Component {
public:
    // The control's press.
    void Rate();
};
