#include "platform/engine/widgets/Canvas.h"

#include <algorithm>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {

float Canvas::scaleFactor() const {
    if (referenceHeight <= 0.0f) return 1.0f;
    int h = Screen::height();
    if (h <= 0) return 1.0f;
    float s = static_cast<float>(h) / referenceHeight;
    int w = Screen::width();
    if (referenceWidth > 0.0f && w > 0) s = std::min(s, static_cast<float>(w) / referenceWidth);
    return s;
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width()) * 0.5f + p.x * s, static_cast<float>(Screen::height()) * 0.5f + p.y * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    float s = scaleFactor();
    return {(screen.x - static_cast<float>(Screen::width()) * 0.5f) / s,
            (screen.y - static_cast<float>(Screen::height()) * 0.5f) / s};
}

bool Canvas::InspectField(std::string_view field, std::string& out) const {
    if (field == "scaleFactor") out = InspectFormat::Of(scaleFactor());
    else if (field == "sortingOrder") out = InspectFormat::Of(sortingOrder);
    else return false;
    return true;
}

} // namespace engine
