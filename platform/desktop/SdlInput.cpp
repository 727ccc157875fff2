/*
 * Handle translates one SDL event at a time and adds the result to the caller's InputEvents, so
 * several events can gather in one batch. Mouse and fingers share one set of pointer ids:
 * `mouseDown_` and `fingers_` record who holds which, and presses, moves and releases are checked
 * against them so that a pointer's Down comes before its Move and Up. Positions pass through the
 * two conversion methods, which rely on the sizes last given to SetSizes.
 */
#include "platform/desktop/SdlInput.h"

#include <algorithm>

namespace desktop {

using engine::KeyCode;
using engine::PointerEvent;
using engine::Vector2;

// At least 1 each, so WindowToScreen never divides by zero.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// With a 400 by 300 window on an 800 by 600 drawable, the point (100, 50) becomes (200, 500).
Vector2 SdlInput::WindowToScreen(float x, float y) const {
    float sx = static_cast<float>(pixelWidth_) / windowWidth_;
    float sy = static_cast<float>(pixelHeight_) / windowHeight_;
    return {x * sx, pixelHeight_ - y * sy};
}

// Needs no window size: on an 800 by 600 drawable, (0.25, 0.25) becomes (200, 450).
Vector2 SdlInput::FingerToScreen(float x, float y) const {
    return {x * pixelWidth_, (1.0f - y) * pixelHeight_};
}

KeyCode SdlInput::KeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_k: return KeyCode::K;
    case SDLK_z: return KeyCode::Z;
    case SDLK_u: return KeyCode::U;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F12: return KeyCode::F12;
    default: return KeyCode::None;
    }
}

// Id 0 is passed over while the mouse holds it. With fingers on 0 and 2, the next one gets 1.
int SdlInput::freePointerId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && mouseDown_) continue;
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
        if (!used) return id;
    }
}

void SdlInput::Handle(const SDL_Event& e, engine::InputEvents& out) {
    switch (e.type) {
    case SDL_QUIT: out.quit = true; break;
    case SDL_WINDOWEVENT:
        // With the button held, the press goes on outside the window, so leaving does not touch
        // the hover state.
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && !mouseDown_) {
            out.hoverChanged = true;
            out.hoverInside = false;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The count keeps a loss and a gain within one batch visible, though `focus` holds
            // only the last state.
            out.focusChanges++;
            out.focus = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        }
        // Minimised or hidden: saved even when the focus went first (or never told).
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
            out.background = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key is reported once, not again for each automatic repeat.
        if (e.key.repeat) break;
        KeyCode k = KeyFor(e.key.keysym.sym);
        if (k != KeyCode::None) out.keys.push_back({k, e.type == SDL_KEYDOWN});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touch screens also send mouse events made from the first finger; the finger events count.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Drops a button event that changes nothing, including the release that follows a press
        // refused by the next check.
        if (down == mouseDown_) break;
        // A finger already holds pointer 0, and two sources must not drive the same id.
        if (down && std::any_of(fingers_.begin(), fingers_.end(), [](const auto& f) { return f.second == 0; })) break;
        mouseDown_ = down;
        out.pointers.push_back({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0,
                                WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        // While the button is down the mouse presses; after it, it hovers where it was let go.
        out.hoverChanged = true;
        out.hoverInside = !down;
        out.hover = out.pointers.back().position;
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (!mouseDown_) {
            out.hoverChanged = true;
            out.hoverInside = true;
            out.hover = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            break;
        }
        out.pointers.push_back({PointerEvent::Type::Move, 0,
                                WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
    case SDL_FINGERDOWN: {
        // A repeated Down would otherwise take a second id, and the first would never get its Up.
        if (fingers_.count(e.tfinger.fingerId)) break;
        int id = freePointerId();
        fingers_[e.tfinger.fingerId] = id;
        out.pointers.push_back({PointerEvent::Type::Down, id, FingerToScreen(e.tfinger.x, e.tfinger.y)});
        break;
    }
    case SDL_FINGERMOTION: {
        auto it = fingers_.find(e.tfinger.fingerId);
        // No Down was recorded for this finger, so there is no pointer to move.
        if (it == fingers_.end()) break;
        out.pointers.push_back({PointerEvent::Type::Move, it->second, FingerToScreen(e.tfinger.x, e.tfinger.y)});
        break;
    }
    case SDL_FINGERUP: {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        out.pointers.push_back({PointerEvent::Type::Up, it->second, FingerToScreen(e.tfinger.x, e.tfinger.y)});
        // Erased only after the Up has read the id; from here the next finger can take it.
        fingers_.erase(it);
        break;
    }
    default: break;
    }
}

} // namespace desktop
