#include "platform/engine/widgets/Image.h"

#include "platform/engine/scene/InspectFormat.h"

namespace engine {

bool Image::InspectField(std::string_view field, std::string& out) const {
    if (field == "sprite") out = sprite;
    else if (field == "color") out = InspectFormat::Of(color);
    else if (field == "fillAmount") out = InspectFormat::Of(fillAmount);
    else return false;
    return true;
}

} // namespace engine
