/*
 * Gathers page events into one pending batch, converting each position as it arrives, until Take
 * hands the batch over and starts an empty one. SetSizes has to run before the events it should
 * apply to, since positions already in the batch are not converted again. Mouse and fingers share
 * one set of pointer ids: fingers_ and mouseDown_ together say which are in use, and the mouse can
 * only have id 0.
 */
#include "platform/browser/BrowserInput.h"

#include <algorithm>

namespace browser {

using engine::KeyCode;
using engine::PointerEvent;

void BrowserInput::SetSizes(double pixelsPerCssPixel, int pixelHeight) {
    // A ratio of zero or less falls back to 1, so positions never collapse onto one point or flip.
    scale_ = pixelsPerCssPixel > 0 ? pixelsPerCssPixel : 1.0;
    pixelHeight_ = std::max(1, pixelHeight);
}

engine::Vector2 BrowserInput::toScreen(double cssX, double cssY) const {
    // With scale 2 and height 1600, CSS (10, 100) becomes (20, 1400): y is scaled first, then
    // flipped.
    return {static_cast<float>(cssX * scale_), static_cast<float>(pixelHeight_ - cssY * scale_)};
}

// With ids 0 and 2 held by fingers the answer is 1; a pressed mouse blocks 0 even when no finger
// has it.
int BrowserInput::freePointerId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && mouseDown_) continue;
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
        if (!used) return id;
    }
}

void BrowserInput::TouchStart(long identifier, double cssX, double cssY) {
    if (fingers_.count(identifier)) return;
    // Found before the map gains the entry: a fresh entry holds 0 and would make id 0 look taken.
    int id = freePointerId();
    fingers_[identifier] = id;
    pending_.pointers.push_back({PointerEvent::Type::Down, id, toScreen(cssX, cssY)});
}

void BrowserInput::TouchMove(long identifier, double cssX, double cssY) {
    auto it = fingers_.find(identifier);
    if (it == fingers_.end()) return;
    pending_.pointers.push_back({PointerEvent::Type::Move, it->second, toScreen(cssX, cssY)});
}

void BrowserInput::TouchEnd(long identifier, double cssX, double cssY, bool cancelled) {
    auto it = fingers_.find(identifier);
    if (it == fingers_.end()) return;
    pending_.pointers.push_back(
        {cancelled ? PointerEvent::Type::Cancel : PointerEvent::Type::Up, it->second, toScreen(cssX, cssY)});
    fingers_.erase(it);
}

void BrowserInput::MouseDown(double cssX, double cssY) {
    if (mouseDown_) return;
    // A finger already has id 0, so the press is ignored; mouseDown_ stays false and the matching
    // MouseUp does nothing.
    if (std::any_of(fingers_.begin(), fingers_.end(), [](const auto& f) { return f.second == 0; })) return;
    mouseDown_ = true;
    pending_.pointers.push_back({PointerEvent::Type::Down, 0, toScreen(cssX, cssY)});
    pending_.hoverChanged = true;
    pending_.hoverInside = false;
}

void BrowserInput::MouseMove(double cssX, double cssY) {
    if (!mouseDown_) {
        pending_.hoverChanged = true;
        pending_.hoverInside = true;
        pending_.hover = toScreen(cssX, cssY);
        return;
    }
    pending_.pointers.push_back({PointerEvent::Type::Move, 0, toScreen(cssX, cssY)});
}

void BrowserInput::MouseUp(double cssX, double cssY) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    pending_.pointers.push_back({PointerEvent::Type::Up, 0, toScreen(cssX, cssY)});
    pending_.hoverChanged = true;
    pending_.hoverInside = true;
    pending_.hover = pending_.pointers.back().position;
}

void BrowserInput::MouseLeave() {
    // A drag that leaves the canvas stays pressed until MouseUp.
    if (mouseDown_) return;
    pending_.hoverChanged = true;
    pending_.hoverInside = false;
}

KeyCode BrowserInput::KeyFor(const std::string& key) {
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") return KeyCode::Escape;
    if (key == "k" || key == "K") return KeyCode::K;
    if (key == "z" || key == "Z") return KeyCode::Z;
    if (key == "u" || key == "U") return KeyCode::U;
    if (key == " ") return KeyCode::Space;
    if (key == "Enter") return KeyCode::Return;
    if (key == "Backspace") return KeyCode::Backspace;
    if (key == "F1") return KeyCode::F1;
    if (key == "F2") return KeyCode::F2;
    if (key == "F12") return KeyCode::F12;
    return KeyCode::None;
}

bool BrowserInput::Key(const std::string& key, bool down, bool repeat) {
    KeyCode k = KeyFor(key);
    if (k == KeyCode::None) return false;
    // A repeat adds no event but still returns the same answer as the first press.
    if (!repeat) pending_.keys.push_back({k, down});
    // F12 stays the browser's (its developer tools).
    return k != KeyCode::F12;
}

void BrowserInput::Focus(bool focused) {
    // Only the last state is kept, so the count shows a loss and return between two Takes: 2
    // changes, focus true.
    pending_.focusChanges++;
    pending_.focus = focused;
}

void BrowserInput::Background() { pending_.background = true; }

void BrowserInput::Quit() { pending_.quit = true; }

void BrowserInput::Take(engine::InputEvents& out) {
    out = std::move(pending_);
    // A moved-from batch has no guaranteed contents, so it is cleared before new events are added.
    pending_.clear();
}

} // namespace browser
