/*
 * Answers static queries from the current engine: touches, keys and pointer from its input
 * tracker, screen size from its backend. No state is held here.
 */
#include "platform/engine/input/Input.h"

#include "platform/engine/scene/Engine.h"

namespace engine {

static const InputTracker& in() { return Engine::Current().input(); }

int Input::touchCount() { return static_cast<int>(in().touches().size()); }
Touch Input::GetTouch(int index) {
    const auto& t = in().touches();
    // A bad index yields a default touch, finger 0 in phase Began, which looks like a real press;
    // check touchCount first.
    if (index < 0 || static_cast<size_t>(index) >= t.size()) return Touch{};
    return t[static_cast<size_t>(index)];
}
// This refers to the tracker's own list, which its next BeginFrame rebuilds.
const std::vector<Touch>& Input::touches() { return in().touches(); }
bool Input::GetKeyDown(KeyCode key) { return in().keyDown(key); }
bool Input::GetKey(KeyCode key) { return in().key(key); }
bool Input::GetKeyUp(KeyCode key) { return in().keyUp(key); }
bool Input::GetMouseButtonDown(int button) { return button == 0 && in().primaryDown(); }
bool Input::GetMouseButton(int button) { return button == 0 && in().primaryHeld(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && in().primaryUp(); }
Vector2 Input::mousePosition() { return in().primaryPosition(); }
bool Input::HoverPosition(Vector2& out) {
    if (!in().hovering()) return false;
    // Written only on success, so the caller's value survives when nothing hovers.
    out = in().hoverPosition();
    return true;
}

int Screen::width() { return Engine::Current().backend().ScreenWidth(); }
int Screen::height() { return Engine::Current().backend().ScreenHeight(); }

} // namespace engine
