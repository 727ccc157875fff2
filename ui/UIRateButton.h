#pragma once
// A control that rates the game: opens the store's page and ends all asking for good, once
// the page has opened (or when no page is set).
#include "platform/engine/scene/Component.h"

class UIRateButton : public engine::Component {
public:
    // The control's press.
    void Rate();
};
