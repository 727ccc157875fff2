/*
 * Turns one frame's events into touches, primary pointer flags and key edges. BeginFrame first
 * drops contacts already reported as finished, then applies carried events ahead of new ones, and
 * last builds the touch list from the surviving contacts. Events that would give a contact a
 * second phase change are carried over. It must run once per frame, since edges last until the
 * next call.
 */
#include "platform/engine/input/InputTracker.h"

#include <algorithm>
#include <set>

namespace engine {

void InputTracker::BeginFrame(const InputEvents& events) {
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [](const Contact& c) { return c.ending || c.canceled; }),
                    contacts_.end());

    // Hover persists from frame to frame until the backend reports a change.
    if (events.hoverChanged) {
        hovering_ = events.hoverInside;
        hover_ = events.hover;
    }

    std::deque<PointerEvent> queue;
    // Carried events are older than the new ones, so they go first.
    queue.swap(carried_);
    for (const auto& e : events.pointers) queue.push_back(e);

    std::set<int> held;  // ids whose later events wait for the next frame to keep their order
    for (const auto& e : queue) {
        // For a tap whose down and up arrive together, the down shows as Began now, and the up
        // waits here to show as Ended next frame.
        if (held.count(e.id)) {
            carried_.push_back(e);
            continue;
        }
        auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.id == e.id; });
        switch (e.type) {
        case PointerEvent::Type::Down:
            if (it == contacts_.end()) {
                contacts_.push_back(Contact{e.id, e.position, e.position});
                // The press point is where the finger landed: what it does after that in
                // the same frame is next frame's movement, not a different press point.
                held.insert(e.id);
            } else if (it->ending || it->canceled) {
                // A new press after a release in the same frame waits, so that the release is
                // reported before the finger begins again.
                held.insert(e.id);
                carried_.push_back(e);
            } else {
                it->position = e.position;
            }
            break;
        case PointerEvent::Type::Move:
            // Moves without a live contact are ignored.
            if (it != contacts_.end() && !it->ending && !it->canceled) it->position = e.position;
            break;
        case PointerEvent::Type::Up:
        case PointerEvent::Type::Cancel:
            if (it == contacts_.end() || it->ending || it->canceled) break;
            if (it->began) {
                held.insert(e.id);
                carried_.push_back(e);
                break;
            }
            it->position = e.position;
            (e.type == PointerEvent::Type::Up ? it->ending : it->canceled) = true;
            break;
        }
    }

    touches_.clear();
    // Cleared first because finger 0 may have no contact this frame; its last position is kept.
    primaryDown_ = primaryUp_ = false;
    primaryHeld_ = false;
    for (auto& c : contacts_) {
        Touch t;
        t.fingerId = c.id;
        t.position = c.position;
        if (c.began) {
            t.phase = TouchPhase::Began;
        } else if (c.ending) {
            t.phase = TouchPhase::Ended;
        } else if (c.canceled) {
            t.phase = TouchPhase::Canceled;
        } else {
            t.phase = (c.position.x != c.lastReported.x || c.position.y != c.lastReported.y) ? TouchPhase::Moved
                                                                                          : TouchPhase::Stationary;
        }
        // Movement is measured from the last reported position: from x 100 to 130 gives a delta of
        // 30 and phase Moved, however many moves came between.
        t.deltaPosition = c.began ? Vector2{} : c.position - c.lastReported;
        c.lastReported = c.position;
        c.began = false;
        touches_.push_back(t);
        if (c.id == 0) {
            primaryPosition_ = c.position;
            primaryDown_ = t.phase == TouchPhase::Began;
            primaryUp_ = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            primaryHeld_ = !primaryUp_;
        }
    }

    keyDown_.fill(false);
    keyUp_.fill(false);
    for (const auto& k : events.keys) {
        size_t i = idx(k.key);
        if (i >= keyHeld_.size()) continue;
        if (k.down) {
            // Repeated downs of a held key give no second edge.
            if (!keyHeld_[i]) keyDown_[i] = true;
            keyHeld_[i] = true;
        } else {
            // A key pressed and released within one frame reads as both down and up, but not held.
            if (keyHeld_[i] || keyDown_[i]) keyUp_[i] = true;
            keyHeld_[i] = false;
        }
    }
}

bool InputTracker::busy() const {
    // A finished contact stays listed until the next BeginFrame, so this remains true until its
    // end has been cleared away.
    if (!contacts_.empty() || !carried_.empty() || !touches_.empty() || primaryDown_ || primaryHeld_ || primaryUp_)
        return true;
    for (size_t k = 0; k < keyHeld_.size(); ++k)
        if (keyHeld_[k] || keyDown_[k] || keyUp_[k]) return true;
    return false;
}

} // namespace engine
