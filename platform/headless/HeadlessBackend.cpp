#include "platform/headless/HeadlessBackend.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height, double frameTime)
    : width_(width), height_(height), frameTime_(frameTime), audio_([this] { return clock_; }) {}

void HeadlessBackend::PollEvents(InputEvents& out) {
    out = pending_;
    pending_.clear();
}

void HeadlessBackend::PointerDown(int id, Vector2 p) { pending_.pointers.push_back({PointerEvent::Type::Down, id, p}); }
void HeadlessBackend::PointerMove(int id, Vector2 p) { pending_.pointers.push_back({PointerEvent::Type::Move, id, p}); }
void HeadlessBackend::PointerUp(int id, Vector2 p) { pending_.pointers.push_back({PointerEvent::Type::Up, id, p}); }
void HeadlessBackend::PointerCancel(int id) { pending_.pointers.push_back({PointerEvent::Type::Cancel, id, {}}); }
void HeadlessBackend::Hover(Vector2 p) {
    pending_.hoverChanged = true;
    pending_.hoverInside = true;
    pending_.hover = p;
}
void HeadlessBackend::HoverLeave() {
    pending_.hoverChanged = true;
    pending_.hoverInside = false;
}
void HeadlessBackend::KeyDown(KeyCode key) { pending_.keys.push_back({key, true}); }
void HeadlessBackend::KeyUp(KeyCode key) { pending_.keys.push_back({key, false}); }
void HeadlessBackend::SetFocus(bool focus) {
    pending_.focusChanges++;
    pending_.focus = focus;
}

} // namespace engine
