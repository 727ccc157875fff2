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
    // Units kept clear inside the box on the left and the right, for a text on its own plate.
    float padding = 0.0f;
    // The size its screen was laid out for, when it is shown larger (0: fontSize itself).
    // A larger text is drawn no larger than keeps the lines it had at this size, so it
    // still fits its box.
    int layoutFontSize = 0;

    bool InspectField(std::string_view field, std::string& out) const override;
};

} // namespace engine
