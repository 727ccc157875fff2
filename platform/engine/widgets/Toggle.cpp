/*
 * Holds an on/off state and keeps the check mark's visibility in step with it.
 */
#include "platform/engine/widgets/Toggle.h"

#include "platform/engine/widgets/Graphic.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {

void Toggle::setIsOn(bool value) {
    if (isOn_ == value) return;
    isOn_ = value;
    // The state and the mark are updated before the handlers run, so a handler reads the new
    // value, and setting that same value again ends at once.
    showGraphic();
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    // No equality test here, so the mark is brought back in step even when the value is unchanged.
    isOn_ = value;
    showGraphic();
}

void Toggle::Press() {
    if (IsInteractable()) setIsOn(!isOn_);
}

void Toggle::showGraphic() {
    if (graphic) graphic->setEnabled(isOn_);
}

bool Toggle::InspectField(std::string_view field, std::string& out) const {
    if (field == "isOn") out = InspectFormat::Of(isOn_);
    else return Selectable::InspectField(field, out);
    return true;
}

} // namespace engine
