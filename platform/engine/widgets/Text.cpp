/*
 * Writes the label's text, font size or colour for inspection; other field names return false and
 * leave out as it was.
 */
#include "platform/engine/widgets/Text.h"

#include "platform/engine/scene/InspectFormat.h"

namespace engine {

bool Text::InspectField(std::string_view field, std::string& out) const {
    if (field == "text") out = text;
    else if (field == "fontSize") out = InspectFormat::Of(fontSize);
    else if (field == "color") out = InspectFormat::Of(color);
    else return false;
    return true;
}

} // namespace engine
