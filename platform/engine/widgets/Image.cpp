/*
 * Writes three of the image's fields as text for inspection; for an unknown name it returns false
 * and leaves out untouched.
 */
#include "platform/engine/widgets/Image.h"

#include "platform/engine/scene/InspectFormat.h"

namespace engine {

bool Image::InspectField(std::string_view field, std::string& out) const {
    if (field == "icon") out = IconName(icon);
    else if (field == "color") out = InspectFormat::Of(color);
    else if (field == "fillAmount") out = InspectFormat::Of(fillAmount);
    else return false;
    return true;
}

} // namespace engine
