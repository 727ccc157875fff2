#pragma once
// An on/off switch. Changing the state reports the new value to the handlers; to change it
// without reporting, detach them around the change:
//   auto h = toggle->onValueChanged.Detach(); toggle->setIsOn(v); toggle->onValueChanged.Attach(std::move(h));
#include "platform/engine/scene/Event.h"
#include "platform/engine/widgets/Selectable.h"

namespace engine {

class Graphic;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    // The check mark, shown while on.
    Graphic* graphic = nullptr;

    bool isOn() const { return isOn_; }
    // Reports only a real change.
    void setIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    // A tap flips it.
    void Press() override;

    void Awake() override { showGraphic(); }
    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void showGraphic();
    bool isOn_ = false;
};

} // namespace engine
