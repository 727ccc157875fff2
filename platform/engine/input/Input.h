#pragma once
// Touches, keys and the primary pointer for the current frame. Positions are pixels with
// the origin at the bottom left and y up.
#include <vector>

#include "platform/engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { None, Escape, K, Z, U, Space, Return, Backspace, F1, F2, F12, Count };

// What a backend reports since the previous frame.
struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel };
    Type type = Type::Down;
    int id = 0;  // 0 is the primary pointer (mouse, or the first finger)
    Vector2 position;
};
struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true;
};

struct InputEvents {
    std::vector<PointerEvent> pointers;
    std::vector<KeyEvent> keys;
    // A mouse with no button down: where it hovers, if it moved (or left the window).
    bool hoverChanged = false;
    bool hoverInside = false;
    Vector2 hover;
    int focusChanges = 0;   // number of focus events, the last one giving `focus`
    bool focus = true;
    // The app went to the background (a hidden tab, a minimised window, a page left): it
    // has lost focus, whether or not a focus event came first.
    bool background = false;
    bool quit = false;
    void clear() { *this = InputEvents{}; }
};

struct Input {
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Button 0 is the primary pointer.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // Where a mouse hovers with no button down; false when there is none over the window.
    static bool HoverPosition(Vector2& out);
};

struct Screen {
    static int width();
    static int height();
};

} // namespace engine
