#pragma once
// A text label.
#include <string>

#include "platform/engine/widgets/Graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    Text() { color = Color::black(); }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    bool InspectField(std::string_view field, std::string& out) const override;
};

} // namespace engine
