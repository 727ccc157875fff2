#pragma once
// Turns a backend's pointer and key events into the frame's touches with phases.
// A contact changes phase at most once a frame; an up that arrives in the frame of its down
// is held to the next frame, so every touch is seen as Began before it Ends.
#include <array>
#include <deque>
#include <vector>

#include "platform/engine/input/Input.h"

namespace engine {

class InputTracker {
public:
    void BeginFrame(const InputEvents& events);

    const std::vector<Touch>& touches() const { return touches_; }
    bool keyDown(KeyCode k) const { return keyDown_[idx(k)]; }
    bool key(KeyCode k) const { return keyHeld_[idx(k)]; }
    bool keyUp(KeyCode k) const { return keyUp_[idx(k)]; }
    bool primaryDown() const { return primaryDown_; }
    bool primaryHeld() const { return primaryHeld_; }
    bool primaryUp() const { return primaryUp_; }
    Vector2 primaryPosition() const { return primaryPosition_; }
    bool hovering() const { return hovering_; }
    // A finger or button is down, a key held, or events wait for the next frame: the next
    // frame has input to see.
    bool busy() const;
    Vector2 hoverPosition() const { return hover_; }

private:
    static size_t idx(KeyCode k) { return static_cast<size_t>(k); }

    struct Contact {
        int id;
        Vector2 position;
        Vector2 lastReported;
        bool began = true;   // not yet reported
        bool ending = false;
        bool canceled = false;
    };
    std::vector<Contact> contacts_;
    std::deque<PointerEvent> carried_;
    std::vector<Touch> touches_;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyDown_{}, keyHeld_{}, keyUp_{};
    bool primaryDown_ = false, primaryHeld_ = false, primaryUp_ = false;
    Vector2 primaryPosition_;
    bool hovering_ = false;
    Vector2 hover_;
};

} // namespace engine
