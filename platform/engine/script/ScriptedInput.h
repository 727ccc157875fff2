#pragma once
// Input that a script or a test makes up, on a clock of its own: every frame takes exactly
// frameTime seconds. The headless backend is made of it; the desktop window takes its
// events ahead of its own when a script drives the window.
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class ScriptedInput {
public:
    ScriptedInput(int width, int height, double frameTime) : width_(width), height_(height), frameTime_(frameTime) {}

    double clock() const { return clock_; }
    // Moves the clock on by one frame.
    void Step() { clock_ += frameTime_; }
    // Extra real time before the next frame, as a stall would add.
    void AdvanceClock(double seconds) { clock_ += seconds; }
    void SetFrameTime(double seconds) { frameTime_ = seconds; }
    double frameTime() const { return frameTime_; }

    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int width() const { return width_; }
    int height() const { return height_; }

    // Queued for the next frame, in order.
    void PointerDown(int id, Vector2 position) { pointer(PointerEvent::Type::Down, id, position); }
    void PointerMove(int id, Vector2 position) { pointer(PointerEvent::Type::Move, id, position); }
    void PointerUp(int id, Vector2 position) { pointer(PointerEvent::Type::Up, id, position); }
    void PointerCancel(int id) { pointer(PointerEvent::Type::Cancel, id, {}); }
    // A mouse with no button down moves to the point, or leaves the window.
    void Hover(Vector2 position) {
        pending_.hoverChanged = true;
        pending_.hoverInside = true;
        pending_.hover = position;
    }
    void HoverLeave() {
        pending_.hoverChanged = true;
        pending_.hoverInside = false;
    }
    void KeyDown(KeyCode key) { pending_.keys.push_back({key, true}); }
    void KeyUp(KeyCode key) { pending_.keys.push_back({key, false}); }
    void KeyPress(KeyCode key) {
        KeyDown(key);
        KeyUp(key);
    }
    void SetFocus(bool focus) {
        pending_.focusChanges++;
        pending_.focus = focus;
    }
    // The app goes to the background (hidden, minimised).
    void SetBackground() { pending_.background = true; }
    void Quit() { pending_.quit = true; }

    // Everything queued since the last call.
    void TakeEvents(InputEvents& out) {
        out = pending_;
        pending_.clear();
    }

private:
    void pointer(PointerEvent::Type type, int id, Vector2 p) { pending_.pointers.push_back({type, id, p}); }

    int width_, height_;
    double frameTime_;
    double clock_ = 0.0;
    InputEvents pending_;
};

} // namespace engine
