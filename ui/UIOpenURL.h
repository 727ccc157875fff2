#pragma once
// A control that opens a link: its own, or the one the settings give under LinkName.
// Only web and mail links are ever opened.
#include <string>

#include "platform/engine/scene/Component.h"

class UIOpenURL : public engine::Component {
public:
    std::string URL;
    // Name of the link in the settings' URL buttons, used when URL is empty.
    std::string LinkName;

    // The control's press.
    void Open();
    std::string Link() const;
};
