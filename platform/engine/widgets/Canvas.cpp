/*
 * Converts between screen pixels and canvas units. A single scale factor, derived from the
 * reference sizes, gives the canvas its size and drives both point conversions. The functions that
 * take a screen work for whatever size they are given; the others pass in the current one.
 */
#include "platform/engine/widgets/Canvas.h"

#include <algorithm>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/InspectFormat.h"

namespace engine {

namespace {
Vector2 screenNow() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
} // namespace

float Canvas::scaleFactorOn(Vector2 screen) const {
    // Without a reference height the scale is 1, whatever referenceWidth says. A screen of no
    // height gives 1 as well, so sizeOn does not divide by zero.
    if (referenceHeight <= 0.0f || screen.y <= 0.0f) return 1.0f;
    float s = screen.y / referenceHeight;
    // For a 1080 x 1920 reference on a 1080 x 2400 screen, height gives 1.25 and width 1, so the
    // scale is 1 and the canvas is 1080 x 2400 units.
    if (referenceWidth > 0.0f && screen.x > 0.0f) s = std::min(s, screen.x / referenceWidth);
    return s;
}

Vector2 Canvas::sizeOn(Vector2 screen) const {
    float s = scaleFactorOn(screen);
    return {screen.x / s, screen.y / s};
}

float Canvas::scaleFactor() const { return scaleFactorOn(screenNow()); }

Vector2 Canvas::size() const { return sizeOn(screenNow()); }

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
