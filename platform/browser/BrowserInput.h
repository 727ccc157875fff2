#pragma once
// Turns the page's touch, mouse and key events into the engine's input events: every
// finger with its own pointer id (the smallest free one, 0 for the first, as on the
// desktop), positions in canvas pixels with the origin at the bottom left and y up.
// Positions arrive in CSS pixels from the canvas's top left; `pixelsPerCssPixel` is the
// canvas's backing-store scale (the device-pixel ratio).
#include <map>
#include <string>

#include "platform/engine/input/Input.h"

namespace browser {

class BrowserInput {
public:
    void SetSizes(double pixelsPerCssPixel, int pixelHeight);

    void TouchStart(long identifier, double cssX, double cssY);
    void TouchMove(long identifier, double cssX, double cssY);
    void TouchEnd(long identifier, double cssX, double cssY, bool cancelled);
    void MouseDown(double cssX, double cssY);
    void MouseMove(double cssX, double cssY);
    void MouseUp(double cssX, double cssY);
    void MouseLeave();
    // `key` is the DOM KeyboardEvent.key. True when the game uses the key.
    bool Key(const std::string& key, bool down, bool repeat);
    void Focus(bool focused);
    // The page is hidden or left: the game loses focus, even if a blur said so already.
    void Background();
    void Quit();

    // Hands over what happened since the last call.
    void Take(engine::InputEvents& out);
    static engine::KeyCode KeyFor(const std::string& key);

private:
    engine::Vector2 toScreen(double cssX, double cssY) const;
    int freePointerId() const;

    double scale_ = 1.0;
    int pixelHeight_ = 1;
    bool mouseDown_ = false;
    std::map<long, int> fingers_;  // touch identifier -> pointer id
    engine::InputEvents pending_;
};

} // namespace browser
